#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"
#include "platform/standard_streams.h"

/// What the rules for the stream files (stream_files.cpp) and for the user
/// files as streams (user_file_streams.cpp) ask each system, and the
/// openings each system does its own way. Private to the platform: the
/// system's layer answers, the rules above it decide.
namespace platform::host {

/// The handle of a standard stream.
NativeHandle standardHandle(StandardStream stream);

/// The open descriptor that a name stands for (/dev/stdout, /dev/fd/N),
/// where the system has such names: opened by name, the file behind it
/// would be opened afresh, at its start, without the append of the shell's
/// ">>".
std::optional<NativeHandle> descriptorNamed(const std::string& path);

/// Which file a handle is open on; a pipe or a device too.
Result<FileIdentity> identityOpenAt(NativeHandle handle);

/// The disk file a handle is open on; nothing for a pipe or a device.
Result<std::optional<FileIdentity>> diskFileOpenAt(NativeHandle handle);

/// How the content of the disk file a handle is open on stands now; nothing
/// for a pipe, a terminal or a device, whose bytes are read but once.
Result<std::optional<ContentStamp>> contentStampOpenAt(NativeHandle handle);

/// A file opened for reading by name, the name taken as the system takes it.
Result<NativeHandle> openToRead(const std::string& path);

/// The name of the file that an output named `path` replaces or makes, as
/// the system names it: through symbolic links, even one that leads nowhere
/// yet, so that a link stays a link; a full path where the system needs one
/// for the swap.
Result<std::string> outputTarget(const std::string& path);

enum class NameKind { none, regular, directory, device };

/// What there is at an output's name, looked at without opening it for
/// writing, so that a FIFO is not waited on.
struct NameFacts {
  NameKind kind = NameKind::none;
  std::optional<FileIdentity> identity;  // whichever file is there, where the system tells
  bool readOnly = false;                 // the DOS attribute: no one may write it
};
NameFacts factsAt(const std::string& target);

/// The system's refusals of a directory and of a read-only file as outputs.
Failure directoryRefused();
Failure readOnlyRefused();

/// Whether the file at `target` (if there is one) is one this user may
/// write and no other writer holds: held from here to the swap, by the
/// handle that the result is (kNoHandle where there is nothing to hold).
Result<NativeHandle> holdToReplace(const std::string& target, const NameFacts& facts);

/// What takes each word of a command line, one after another.
class WordTaker {
 public:
  virtual void take(std::string_view word) = 0;

 protected:
  ~WordTaker() = default;
};

/// Hands `taker` each word that was typed after the program's name:
/// `words` themselves where they are the shell's (POSIX); on Windows the
/// process's own command line in UTF-8, each argument as Windows programs
/// cut theirs, and its whole tail, which the DOS rule cuts. Each word lasts
/// until the call returns.
void takeTypedWords(std::span<char* const> words, WordTaker& taker);

/// Whether the system names the file open at `handle` with `fileName` as
/// its last part, but for ASCII case (the name it was opened by, where the
/// system keeps one); false where the system does not tell.
bool isOpenUnderName(NativeHandle handle, std::string_view fileName);

/// Whether `file` is in the directory that `directory` names ("" the
/// current one), under one of `fileNames` in any ASCII case; the
/// directory is found by the DOS lookup and by its name as the system
/// takes it.
bool holdsUnderName(std::string_view directory, std::span<const std::string_view> fileNames,
                    const FileIdentity& file);

}  // namespace platform::host
