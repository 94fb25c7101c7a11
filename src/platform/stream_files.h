#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

/// Files read and written front to back a piece at a time, for programs that
/// must not hold a whole file in memory. Every failure has words ready to be
/// shown to the user ("No such file or directory").
namespace platform {

/// The name that stands for standard input as an InputStream and for
/// standard output as an OutputFile.
inline constexpr std::string_view kStandardStreamName = "-";

/// A file read from its start to its end, or standard input.
class InputStream {
 public:
  /// The name "-" is standard input, which is left open at the end; one
  /// that cannot be read (closed at start) fails here, before any output
  /// is touched. So is a name of an open descriptor (/dev/stdin, /dev/fd/0)
  /// where the system has them: opened afresh it would be another file
  /// when the stream was closed at start and is held by the null device.
  static Result<InputStream> open(const std::string& path);

  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&& other) noexcept;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  ~InputStream();

  /// Replaces `piece` with the next bytes of the file; empty at its end.
  Result<void> read(std::string& piece);

  /// Which file is read, whatever name it was opened by, so that an output
  /// can refuse to be it.
  const FileIdentity& identity() const { return identity_; }

  /// Whether the file was written, cut or grown since it was opened, so that
  /// what was read of it may be no one state of it. A pipe, a terminal or a
  /// device never was: what is read of it is all there is.
  Result<bool> changedSinceOpened() const;

 private:
  InputStream(NativeHandle handle, bool owned) : handle_(handle), owned_(owned) {}
  /// Closes the handle this stream owns; each system's layer does it its own way.
  void closeHandle();

  NativeHandle handle_ = kNoHandle;
  bool owned_ = false;
  FileIdentity identity_;
  std::optional<ContentStamp> openedAs_;  // a disk file's content when opened
};

/// The refusal of an output that is an input: "input file is output file",
/// refused as DOS refused a file it could not share (5).
Failure inputIsOutput();

/// inputIsOutput() when standard output writes the very file
/// that `input` reads, as `quellox-view in.pcb >> in.pcb` would: read on, it
/// would grow as fast as it is read. Done otherwise.
Result<void> refuseStandardOutputAsInput(const InputStream& input);

/// A file that a program writes whole as its result, opened by name and put
/// in place of the named file only once complete. By what the name is:
/// - "-", a name of an open descriptor (/dev/stdout, /dev/fd/N), or a name
///   of the same open file as standard output: that stream, written
///   directly, appending where it appends;
/// - a device or a FIFO: written directly; where the device is a console
///   (on Windows, whatever name the system opens as the console's screen:
///   CON, CONOUT$, in any case, and on systems that take them so with an
///   extension or in any directory), text goes through the console's own
///   writer (writeText);
/// - a regular file or a new name: the bytes go to a temporary file in the
///   directory of the file named (through symbolic links, even one that
///   leads nowhere yet, so that a link stays a link), which replaces it on
///   complete(). Where the system has them, the temporary file is unnamed
///   (Linux's O_TMPFILE) until that moment, so nothing is left whatever
///   ends the process; elsewhere it is removed when the output is abandoned
///   or SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the process; on Windows
///   it is marked for deletion until the swap, so that even a killed
///   process leaves nothing where the file system allows the mark. While
///   it exists, the file-size limit fails a write instead of ending the
///   process. One output file at a time.
/// A file that is replaced is locked from the open to the swap, with the
/// lock that quellox takes on its bulletin (flock(2), exclusive, on the
/// file itself; on Windows the file held open for writing, others allowed
/// only to read): a file that another writer holds is refused with 5 and
/// left alone.
class OutputFile {
 public:
  /// The first of these rules that fits the name decides, in this order,
  /// before anything is written: "-" or a descriptor's name is that stream
  /// (refused when it is one of `inputs`); one of `inputs` by identity
  /// (through any name or link) is refused; the same file as standard
  /// output is that stream; a directory is refused; a device is written
  /// directly; a read-only file (one without a write bit is read-only for
  /// root too) is refused; and so is one the user may not write, or whose
  /// lock another program holds. A FIFO without a reader is not waited
  /// for: it is not ready (152). The new file takes the
  /// replaced file's owner, group and mode (on Windows its access rights and
  /// attributes) where the process may set them; never its set-user-ID and
  /// set-group-ID bits.
  static Result<OutputFile> open(const std::string& path, std::span<const FileIdentity> inputs);
  /// The same for a DOS name, looked up as quellox looks up its files
  /// (backslashes, each component in any case where the name does not
  /// exist as spelt, CON and NUL), so that a name that would find an input
  /// through that lookup is that input, and refused.
  static Result<OutputFile> openDosName(std::string_view dosName, std::span<const FileIdentity> inputs);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Abandons the output unless it was completed.
  ~OutputFile();

  /// Whether the bytes go to standard output itself.
  bool isStandardOutput() const { return isStandardOutput_; }
  /// Whether the bytes written wait in the temporary file, where nobody
  /// sees them before complete(); standard output, a device and a FIFO
  /// take them as they come.
  bool holdsBytesUntilComplete() const { return placing_ != Placing::direct; }
  /// What the new file does not keep of the one it replaces, in words
  /// ("owner and group not kept: Operation not permitted"); nothing when it
  /// keeps all that the system lets it.
  const std::optional<std::string>& notKept() const { return notKept_; }

  Result<void> write(std::string_view bytes);
  /// Text for a terminal (UTF-8, escape sequences among it): to a console
  /// through the console's own writer, as standard output on a console
  /// takes it; anywhere else the bytes as they are.
  Result<void> writeText(std::string_view text);
  /// Puts the file in place of the named one, its bytes on the disk first.
  /// A file put at the name meanwhile by another program is locked as the
  /// replaced one was, or refused with 5 while its writer holds it. A
  /// caller that must not be stopped half-way holds the break off first
  /// (holdBreakToTheEnd).
  Result<void> complete();
  /// Gives the output up before it is complete, as the destructor does: the
  /// named file stays as it was, and nothing is left behind.
  void abandon();

 private:
  /// How the bytes reach the named file.
  enum class Placing {
    direct,           // written to it
    renamed,          // a named temporary file, renamed over it
    linkedAndRenamed  // an unnamed temporary file, given a name, then renamed over it
  };

  OutputFile(NativeHandle handle, bool owned, bool isStandardOutput)
      : handle_(handle), owned_(owned), isStandardOutput_(isStandardOutput) {}

  // Each system's own part of the open, once the rules have let the name
  // through: a device or a FIFO opened to be written directly, and the
  // temporary file that is to replace the named one, whose lock this
  // output holds already.
  static Result<OutputFile> openDevice(const std::string& target);
  Result<void> openTemporaryFile(const std::string& target);

  NativeHandle handle_ = kNoHandle;
  bool owned_ = false;
  bool isStandardOutput_ = false;
  bool isConsole_ = false;  // a console device, which takes text through its own writer
  Placing placing_ = Placing::direct;
  std::string temporaryPath_;  // the named temporary file
  std::string finalPath_;      // the file replaced, as the system names it
  NativeHandle lock_ = kNoHandle;  // the replaced file, open to hold its lock
  std::optional<std::string> notKept_;
};

/// Bytes held back until they are known to be wanted, then read back from
/// the first: in a file of the system's temporary directory ($TMPDIR, else
/// /tmp; on Windows the user's temporary folder), so that memory stays flat
/// however many there are. The file has no name from the start (Linux's
/// O_TMPFILE), loses it at once, or on Windows goes at its last close, so
/// nothing is left behind whatever ends the process. While it is open, the
/// file-size limit fails a write instead of ending the process.
class ScratchFile {
 public:
  static Result<ScratchFile> open();

  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  /// Adds the bytes after those written before.
  Result<void> write(std::string_view bytes);
  /// Replaces `piece` with the next of the bytes written, from the first;
  /// empty after the last.
  Result<void> readBack(std::string& piece);

 private:
  explicit ScratchFile(NativeHandle handle) : handle_(handle) {}
  /// Closes the file, which goes with it; each system's layer does it its own way.
  void close();

  NativeHandle handle_ = kNoHandle;
  std::int64_t readFrom_ = 0;
};

}  // namespace platform
