#pragma once

#include <string>
#include <string_view>

/// A failed step in words a sysop reads without the manual.
namespace nightly {

/// The names that a check's words stand for in a conference's run.
struct RunNames {
  std::string confpath;
  std::string datapath;
  std::string output;
};

/// What went wrong, from what the program wrote and how it ended: its
/// report "Runtime error NNN at XXXX:XXXX." read in the table of check
/// places ("users.dat in /srv/bbs/data ...: file not found (Runtime error
/// 002 at 0002:0003)"), else its last line, else its exit code.
std::string failureWords(std::string_view output, int exitCode, int signal, const RunNames& names);

}  // namespace nightly
