#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/standard_streams.h"

/// The BBS's user files are never written through a standard stream, by any
/// of the programs, whatever their command line: a slip in a crontab line
/// (2>>conf1/users.cnf) would otherwise append console text to them.
namespace platform {

/// The names of the host's user files: the conference's, and the board's.
inline constexpr std::string_view kConferenceUserFileName = "users.cnf";
inline constexpr std::string_view kMainUserFileName = "users.dat";

/// Which of standard output and standard error are a user file.
struct UserFileStreams {
  bool output = false;
  bool error = false;

  bool any() const { return output || error; }
  /// Where a report of them goes: `preferred` unless it is one of them,
  /// else the other stream unless both are.
  std::optional<StandardStream> reportStream(StandardStream preferred) const;
  /// The report of a program that reports as Unix tools do, on standard
  /// error unless it is one, else on standard output unless both are:
  /// "mkusers: standard error: users.cnf and users.dat are never written".
  void report(std::string_view programName) const;
};

/// Which of standard output and standard error is a users.cnf or a
/// users.dat: a disk file that the system names so (in any ASCII case), or
/// the same file (by identity: through any name, hard or symbolic link) as
/// one so named, in any case, in a directory that the command line names:
/// - the current directory;
/// - each word, taken as a directory;
/// - each directory on the way to what a word names: its parent, and
///   theirs up to the root or to the current directory;
/// - the same for each piece of a word that the DOS rule cuts, and for the
///   value of an option ("--output=DIR/x", "-oDIR/x").
/// Each directory is found by the DOS lookup (backslashes, each component
/// in any case) and by its name as the system takes it.
///
/// `words` are what followed the program's name, as commandLineWords gives
/// them. On Windows, where those are in the console's code page, which may
/// lack characters of a name, the process's own command line is read
/// instead, in UTF-16, cut as Windows programs cut it and taken whole. It
/// writes nothing, and reads directories only when a stream is a disk
/// file.
UserFileStreams userFileStreams(std::span<char* const> words);

}  // namespace platform
