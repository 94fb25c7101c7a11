// Where an export goes, and what it may not harm on the way: the viewer's
// standard streams, -o naming a stream, the input or a link, and a replaced
// output's owner, group and mode. Each case compares the whole directory
// before and after the run: the input's bytes, the old output's bytes,
// owner, group and mode, and that nothing is left beside them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::kUnprivilegedId;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::runOptionsWith;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;
const std::string kInput = "@X1Fhello\r\n";
const std::string kExport = "hello\n";
const std::string kOldOutput = "the old export\n";
constexpr unsigned kOtherUser = 1234;

// What a directory entry is, as far as a run could harm it.
struct Entry {
  std::string bytes;  // a link's target for a symbolic link
  unsigned owner = 0;
  unsigned group = 0;
  unsigned mode = 0;  // type and permission bits
  ino_t inode = 0;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::oct << entry.mode << std::dec << " " << entry.owner << ":" << entry.group << " inode " << entry.inode
       << " \"" << entry.bytes << "\"";
}

using Listing = std::map<std::string, Entry>;

Listing listingOf(const std::string& directory) {
  Listing listing;
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    struct stat status {};
    if (::lstat(item.path().c_str(), &status) != 0) {
      throw std::runtime_error("lstat " + item.path().string());
    }
    Entry entry{{}, status.st_uid, status.st_gid, status.st_mode, status.st_ino};
    if (S_ISLNK(status.st_mode)) {
      entry.bytes = std::filesystem::read_symlink(item.path()).string();
    } else if (S_ISREG(status.st_mode)) {
      entry.bytes = readFile(item.path().string());
    }
    listing[item.path().filename().string()] = entry;
  }
  return listing;
}

bool isRoot() { return ::geteuid() == 0; }

unsigned currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The viewer run by the shell: "$0" is the viewer, "$1" the directory.
RunResult viewerThroughShell(const std::string& command, const TempDir& dir) {
  return runProgram("/bin/sh", runOptionsWith({"-c", "cd \"$1\" && " + command, kViewer, dir.path()}));
}

// A directory with the input in.pcb and an old output out.txt.
class OutputDirectory : public testing::Test {
 protected:
  OutputDirectory() {
    writeFile(dir_ / "in.pcb", kInput);
    writeFile(dir_ / "out.txt", kOldOutput);
  }

  RunResult run(std::vector<std::string> arguments, RunOptions options = {}) {
    before_ = listingOf(dir_.path());
    options.arguments = std::move(arguments);
    options.workingDirectory = dir_.path();
    return runProgram(kViewer, options);
  }

  // The listing before the run with these entries changed, made or gone.
  Listing expectedWith(const Listing& changes, const std::vector<std::string>& gone = {}) const {
    Listing expected = before_;
    for (const auto& [name, entry] : changes) {
      expected[name] = entry;
    }
    for (const auto& name : gone) {
      expected.erase(name);
    }
    return expected;
  }

  // The entry as it is now, for a change whose inode is new.
  Entry now(const std::string& name) const { return listingOf(dir_.path()).at(name); }

  TempDir dir_;
  Listing before_;
};

struct ClosedStreamCase {
  std::string name;
  std::vector<std::string> arguments;
  bool closeInput;
  bool closeOutput;
  std::string error;
};

void PrintTo(const ClosedStreamCase& closed, std::ostream* out) { *out << closed.name; }

class ClosedStream : public OutputDirectory, public testing::WithParamInterface<ClosedStreamCase> {};

// A stream that the job needs and that is closed fails the run before any
// output is touched; the null device never stands in for it.
TEST_P(ClosedStream, FailsTheRunInOneLineAndTouchesNothing) {
  RunOptions options;
  options.closeStandardInput = GetParam().closeInput;
  options.closeStandardOutput = GetParam().closeOutput;
  const auto result = run(GetParam().arguments, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "quellox-view: " + GetParam().error + ": Bad file descriptor\n");
  EXPECT_EQ(listingOf(dir_.path()), before_);
}

INSTANTIATE_TEST_SUITE_P(
    NeededStreams, ClosedStream,
    testing::Values(
        ClosedStreamCase{"ExportToStandardOutput", {"--format", "html", "in.pcb"}, false, true, "standard output"},
        ClosedStreamCase{"ExportToADash", {"--format", "text", "-o", "-", "in.pcb"}, false, true, "standard output"},
        ClosedStreamCase{"TextViewOffATerminal", {"in.pcb"}, false, true, "standard output"},
        ClosedStreamCase{"ExportOfStandardInput", {"--format", "html", "-o", "out.txt", "-"}, true, false,
                         "standard input"},
        ClosedStreamCase{"ViewOfStandardInput", {"-"}, true, false, "standard input"},
        ClosedStreamCase{"ExportOfStandardInputByItsName", {"--format", "text", "-o", "out.txt", "/dev/fd/0"}, true,
                         false, "/dev/fd/0"},
        // The input is looked at first: an output that would be refused
        // too is not what the run reports.
        ClosedStreamCase{"ExportOfStandardInputIntoADirectory", {"--format", "text", "-o", ".", "-"}, true, false,
                         "standard input"}),
    [](const testing::TestParamInfo<ClosedStreamCase>& info) { return info.param.name; });

// A stream the job does not need may be closed: the export goes to its file.
TEST_F(OutputDirectory, AClosedStreamThatTheJobDoesNotNeedDoesNotFailIt) {
  RunOptions options;
  options.closeStandardInput = true;
  options.closeStandardOutput = true;
  const auto result = run({"--format", "text", "-o", "out.txt", "in.pcb"}, options);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(dir_ / "out.txt"), kExport);
  EXPECT_EQ(listingOf(dir_.path()), expectedWith({{"out.txt", now("out.txt")}}));
}

// Each writes to the stream as the shell opened it: appending to run.log,
// the same file as before, never a new one renamed over it.
TEST_F(OutputDirectory, AnOutputThatIsAnOpenStreamIsAppendedToInPlace) {
  for (const std::string command : {
           "exec \"$0\" --format text -o /dev/stdout in.pcb >> run.log",
           "exec \"$0\" --format text -o - in.pcb >> run.log",
           "exec \"$0\" --format text -o /dev/fd/3 in.pcb 3>> run.log",
           "exec \"$0\" --format text -o /proc/self/fd/3 in.pcb 3>> run.log",
           "exec \"$0\" --format text -o run.log in.pcb >> run.log",
       }) {
    SCOPED_TRACE(command);
    writeFile(dir_ / "run.log", "an earlier line\n");
    before_ = listingOf(dir_.path());
    const auto result = viewerThroughShell(command, dir_);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    Entry log = before_.at("run.log");
    log.bytes = "an earlier line\n" + kExport;
    EXPECT_EQ(listingOf(dir_.path()), expectedWith({{"run.log", log}}));
  }
}

TEST_F(OutputDirectory, StandardOutputNamedAsAFileIsTheStreamItself) {
  const auto result = run({"--format", "text", "-o", "/dev/stdout", "in.pcb"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, kExport);
  EXPECT_EQ(listingOf(dir_.path()), before_);
}

struct InputAsOutputCase {
  std::string name;
  std::string command;  // "$0" is the viewer, run in the directory
  std::string named;    // the file the message names
};

void PrintTo(const InputAsOutputCase& refused, std::ostream* out) { *out << refused.name; }

class InputAsOutput : public OutputDirectory, public testing::WithParamInterface<InputAsOutputCase> {};

TEST_P(InputAsOutput, IsRefusedAndTheInputIsUntouched) {
  testing_support::makeHardLink(dir_ / "in.pcb", dir_ / "hard.pcb");
  testing_support::makeSymbolicLink("in.pcb", dir_ / "soft.pcb");
  before_ = listingOf(dir_.path());
  const auto result = viewerThroughShell(GetParam().command, dir_);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "quellox-view: " + GetParam().named + ": input file is output file\n");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(listingOf(dir_.path()), before_);
}

INSTANTIATE_TEST_SUITE_P(
    AnyName, InputAsOutput,
    testing::Values(
        InputAsOutputCase{"TheSameName", "exec \"$0\" --format text -o in.pcb in.pcb", "in.pcb"},
        InputAsOutputCase{"AnotherPath", "exec \"$0\" --format ansi -o ./in.pcb \"$PWD/in.pcb\"", "./in.pcb"},
        InputAsOutputCase{"AHardLink", "exec \"$0\" --format html -o hard.pcb in.pcb", "hard.pcb"},
        InputAsOutputCase{"ASymbolicLink", "exec \"$0\" --format text -o soft.pcb in.pcb", "soft.pcb"},
        InputAsOutputCase{"StandardInputFromIt", "exec \"$0\" --format text -o in.pcb - < in.pcb", "in.pcb"},
        InputAsOutputCase{"ItsDescriptor", "exec \"$0\" --format text -o /dev/stdin - < in.pcb", "/dev/stdin"},
        InputAsOutputCase{"StandardOutputAppendingToIt", "exec \"$0\" --format text in.pcb >> in.pcb", "in.pcb"},
        InputAsOutputCase{"TheTextViewAppendingToIt", "exec \"$0\" in.pcb >> in.pcb", "in.pcb"}),
    [](const testing::TestParamInfo<InputAsOutputCase>& info) { return info.param.name; });

// Only a regular file can be read while it grows: a device that is both
// the input and the output (a terminal, /dev/null) is read and written.
TEST_F(OutputDirectory, ADeviceThatIsBothInputAndOutputIsNotRefused) {
  before_ = listingOf(dir_.path());
  for (const std::string command : {"exec \"$0\" --format text - </dev/null >/dev/null",
                                    "exec \"$0\" --format text -o /dev/stdout - </dev/null >/dev/null",
                                    "exec \"$0\" - </dev/null >/dev/null"}) {
    SCOPED_TRACE(command);
    const auto result = viewerThroughShell(command, dir_);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(listingOf(dir_.path()), before_);
  }
}

// The link stays as it was, and the file it names is made.
TEST_F(OutputDirectory, ADanglingLinkIsFollowedToTheFileItNames) {
  testing_support::makeDirectory(dir_ / "pages");
  testing_support::makeSymbolicLink("link2", dir_ / "link1");
  testing_support::makeSymbolicLink("pages/page.txt", dir_ / "link2");
  const Listing pagesBefore = listingOf(dir_ / "pages");
  const auto result = run({"--format", "text", "-o", "link1", "in.pcb"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(listingOf(dir_.path()), before_);
  const Listing pages = listingOf(dir_ / "pages");
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(pages.begin()->first, "page.txt");
  EXPECT_EQ(pages.begin()->second.bytes, kExport);
  EXPECT_EQ(pages.begin()->second.mode, S_IFREG | (0666 & ~currentUmask()));
  EXPECT_TRUE(pagesBefore.empty());
}

// A name as long as the file system takes, new or replaced.
TEST_F(OutputDirectory, ANameOfTheLongestLengthWorks) {
  const std::string longest(NAME_MAX, 'n');
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replaced" : "new");
    const auto result = run({"--format", "text", "-o", longest, "in.pcb"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(listingOf(dir_.path()), expectedWith({{longest, now(longest)}}));
    EXPECT_EQ(readFile(dir_ / longest), kExport);
  }
}

// Another user's file that this user may read but not write is not
// replaced, though the directory would let this user rename over it.
TEST_F(OutputDirectory, AnOutputTheUserMayNotWriteIsNotReplaced) {
  if (!isRoot()) {
    GTEST_SKIP() << "files owned by another user are made by root";
  }
  testing_support::changeOwner(dir_ / "out.txt", kOtherUser, kOtherUser);
  testing_support::changeMode(dir_ / "out.txt", 0644);
  RunOptions options;
  options.unprivileged = true;
  const auto result = run({"--format", "text", "-o", "out.txt", "in.pcb"}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "quellox-view: out.txt: Permission denied\n");
  EXPECT_EQ(listingOf(dir_.path()), before_);
}

struct OwnershipCase {
  std::string name;
  unsigned owner;
  unsigned group;
  unsigned mode;
  bool unprivileged;
  unsigned modeAfter;
  std::string warning;  // after "quellox-view: out.txt: "; empty for none
};

void PrintTo(const OwnershipCase& owned, std::ostream* out) { *out << owned.name; }

class ReplacedOutput : public OutputDirectory, public testing::WithParamInterface<OwnershipCase> {};

// The new file is what the old one was, for the owner, the group and the
// permissions; never set-user-ID or set-group-ID. A user who cannot give
// the file away is told so.
TEST_P(ReplacedOutput, KeepsOwnerGroupAndModeOrSaysSo) {
  if (!isRoot()) {
    GTEST_SKIP() << "files owned by another user are made by root";
  }
  const OwnershipCase& owned = GetParam();
  testing_support::changeOwner(dir_ / "out.txt", owned.owner, owned.group);
  testing_support::changeMode(dir_ / "out.txt", owned.mode);
  RunOptions options;
  options.unprivileged = owned.unprivileged;
  const auto result = run({"--format", "text", "-o", "out.txt", "in.pcb"}, options);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, owned.warning.empty() ? "" : "quellox-view: out.txt: " + owned.warning + "\n");
  const unsigned ownerAfter = owned.unprivileged ? kUnprivilegedId : owned.owner;
  const unsigned groupAfter = owned.unprivileged ? kUnprivilegedId : owned.group;
  const Entry replaced{kExport, ownerAfter, groupAfter, S_IFREG | owned.modeAfter, now("out.txt").inode};
  EXPECT_EQ(listingOf(dir_.path()), expectedWith({{"out.txt", replaced}}));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ReplacedOutput,
    testing::Values(OwnershipCase{"AWebPageOfAnotherUser", kUnprivilegedId, kUnprivilegedId, 0640, false, 0640, ""},
                    OwnershipCase{"AnotherGroupOnly", 0, kOtherUser, 0664, false, 0664, ""},
                    OwnershipCase{"SetUserIdDropped", kUnprivilegedId, kUnprivilegedId, 06755, false, 0755, ""},
                    OwnershipCase{"SetGroupIdDropped", kOtherUser, kOtherUser, 02775, false, 0775, ""},
                    OwnershipCase{"AUserWhoCannotGiveItAway", kOtherUser, kOtherUser, 0666, true, 0666,
                                  "warning: owner and group not kept: Operation not permitted"}),
    [](const testing::TestParamInfo<OwnershipCase>& info) { return info.param.name; });

}  // namespace
