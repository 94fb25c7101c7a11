// A strict export reads its file once, whatever the file is: a pipe, a
// process substitution or a FIFO is taken whole, and gives the export that
// the same bytes give by name. Its bytes wait until the whole file has been
// read and no cell changed, so that a refusal leaves the old output's
// bytes, owner and mode, nothing beside it, and nothing on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/export_formats.h"
#include "support/fifo_bulletin.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;

// Every cell of it shows as it is in every format.
const std::string kCleanFile = "@X07Hello, @X0Acaller@X07!\r\nSecond row\r\n";
// ESC, Ctrl-A's own byte and DEL: glyphs that ANSI and each host's codes
// would act on, written as look-alikes; none does in UTF-8 text.
const std::string kFileWithActingGlyphs = "A\x1b" "B\x01" "C\x7f" "D\r\n";
const std::string kOldOutput = "the old export\n";
constexpr unsigned kOldMode = 0640;

// The formats that write kFileWithActingGlyphs otherwise than it shows.
const std::vector<std::string> kFormatsThatChangeActingGlyphs{"ansi", "pcb",  "wildcat", "ctrla",
                                                              "pipe", "mystic", "wwiv",   "avatar"};

// How the file reaches the viewer, in the shell: $1 is the file (for a
// FIFO, the FIFO that the test's writer hands it to), the viewer's options
// follow.
struct Arrival {
  const char* name;
  const char* command;
  bool throughAFifo = false;
};

void PrintTo(const Arrival& arrival, std::ostream* out) { *out << arrival.name; }

const std::vector<Arrival> kArrivals{
    {"ThroughAPipe", "file=$1; shift; cat \"$file\" | VIEWER --strict \"$@\" -"},
    {"ByProcessSubstitution", "file=$1; shift; exec VIEWER --strict \"$@\" <(cat \"$file\")"},
    {"ThroughANamedFifo", "fifo=$1; shift; exec VIEWER --strict \"$@\" \"$fifo\"", true},
};

// Hands the bytes to the first reader of the FIFO, from a thread of the
// test's own, and closes it; gives up when nobody opens it for long (a
// generous bound, never a timed assertion).
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string bytes)
      : pipeSignalBefore_(::signal(SIGPIPE, SIG_IGN)),  // a reader that goes fails the write instead
        thread_([path = std::move(path), bytes = std::move(bytes)] { hand(path, bytes); }) {}
  ~FifoWriter() {
    thread_.join();
    ::signal(SIGPIPE, pipeSignalBefore_);
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  static void hand(const std::string& path, std::string_view bytes) {
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int writer = -1;
    while ((writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (errno != ENXIO || std::chrono::steady_clock::now() > patience) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::fcntl(writer, F_SETFL, 0);
    while (!bytes.empty()) {
      const ssize_t put = ::write(writer, bytes.data(), bytes.size());
      if (put <= 0) {
        break;  // the reader went away
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    ::close(writer);
  }

  void (*pipeSignalBefore_)(int);
  std::thread thread_;
};

// The viewer run strictly with the options, the file arriving as told.
RunResult runStrict(const Arrival& arrival, const TempDir& dir, const std::string& file,
                    const std::vector<std::string>& options) {
  std::string command = arrival.command;
  const std::string viewer = testing_support::shellCommandFor(kViewer);
  command.replace(command.find("VIEWER"), std::string_view("VIEWER").size(), viewer);
  std::vector<std::string> arguments{"-c", command, "bash", arrival.throughAFifo ? dir / "fifo" : file};
  arguments.insert(arguments.end(), options.begin(), options.end());
  auto run = testing_support::runOptionsWith(arguments);
  run.onBuildMachine = true;
  run.hangSeconds = 60;  // a FIFO opened a second time would wait for ever
  if (!arrival.throughAFifo) {
    return testing_support::runProgram("/bin/bash", run);
  }
  testing_support::makeFifo(dir / "fifo");
  std::optional<RunResult> result;
  {
    const FifoWriter writer(dir / "fifo", readFile(file));
    result = testing_support::runProgram("/bin/bash", run);
  }
  testing_support::removeFile(dir / "fifo");
  return *result;
}

// The export of the file by name, without --strict.
std::string exportByName(const std::string& format, const std::string& file) {
  const RunResult run = testing_support::runProgram(
      kViewer, testing_support::runOptionsWith({"--format", format, "--title", "Strict", file}));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  return run.standardOutput;
}

// What a message says after the name of the file, which a stream has not.
std::string reasonIn(const std::string& message) {
  const std::size_t nameEnd = message.find(": ", std::string_view("quellox-view: ").size());
  return nameEnd == std::string::npos ? message : message.substr(nameEnd + 2);
}

// Why a strict export of the file by name is refused.
std::string strictRefusalByName(const std::string& format, const std::string& file) {
  const RunResult run =
      testing_support::runProgram(kViewer, testing_support::runOptionsWith({"--strict", "--format", format, file}));
  EXPECT_EQ(run.exitCode, 1);
  return reasonIn(run.standardError);
}

struct FileState {
  std::string bytes;
  ino_t inode;
  unsigned mode;
  uid_t owner;
  gid_t group;
  bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& state, std::ostream* out) {
  *out << "inode " << state.inode << ", mode " << std::oct << state.mode << std::dec << ", owner " << state.owner
       << ":" << state.group << ", bytes \"" << state.bytes << "\"";
}

FileState stateOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return {readFile(path), status.st_ino, status.st_mode & 07777, status.st_uid, status.st_gid};
}

// An old output with a mode of its own, and, where root runs the tests, an
// owner other than the user.
std::string oldOutputIn(const TempDir& dir) {
  const std::string output = dir / "out";
  writeFile(output, kOldOutput);
  testing_support::changeMode(output, kOldMode);
  if (::geteuid() == 0) {
    testing_support::changeOwner(output, testing_support::kUnprivilegedId, testing_support::kUnprivilegedId);
  }
  return output;
}

using FormatAndArrival = std::tuple<std::string, Arrival>;

std::string nameOf(const testing::TestParamInfo<FormatAndArrival>& info) {
  std::string format = std::get<0>(info.param);
  std::erase(format, '-');
  return format + "_" + std::get<1>(info.param).name;
}

class StrictExportOfAStream : public testing::TestWithParam<FormatAndArrival> {};

// The file is read once, so the stream's bytes are all there is to export:
// the export is the one the same bytes give by name.
TEST_P(StrictExportOfAStream, TakesTheWholeFileAndWritesItsExport) {
  const auto& [format, arrival] = GetParam();
  TempDir dir;
  writeFile(dir / "in.pcb", kCleanFile);
  const std::string output = oldOutputIn(dir);
  const RunResult run =
      runStrict(arrival, dir, dir / "in.pcb", {"--format", format, "--title", "Strict", "-o", output});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(readFile(output), exportByName(format, dir / "in.pcb"));
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"in.pcb", "out"}));
}

// ... and to standard output, once the whole export has passed.
TEST_P(StrictExportOfAStream, WritesItsExportToStandardOutput) {
  const auto& [format, arrival] = GetParam();
  TempDir dir;
  writeFile(dir / "in.pcb", kCleanFile);
  const RunResult run = runStrict(arrival, dir, dir / "in.pcb", {"--format", format, "--title", "Strict"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, exportByName(format, dir / "in.pcb"));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StrictExportOfAStream,
                         testing::Combine(testing::ValuesIn(testing_support::everyExportFormat()), testing::ValuesIn(kArrivals)), nameOf);

class StrictRefusalOfAStream : public testing::TestWithParam<FormatAndArrival> {};

// A changed cell known only once the stream has been read: the old output
// is untouched (the same file, bytes, owner and mode), nothing is left
// beside it, and standard output gets nothing.
TEST_P(StrictRefusalOfAStream, LeavesTheOldOutputAndStandardOutputUntouched) {
  const auto& [format, arrival] = GetParam();
  TempDir dir;
  writeFile(dir / "in.pcb", kFileWithActingGlyphs);
  const std::string output = oldOutputIn(dir);
  const FileState before = stateOf(output);
  const RunResult toFile = runStrict(arrival, dir, dir / "in.pcb", {"--from", "pcb", "--format", format, "-o", output});
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_EQ(reasonIn(toFile.standardError), strictRefusalByName(format, dir / "in.pcb"));
  EXPECT_EQ(stateOf(output), before);
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"in.pcb", "out"}));
  const RunResult toStandardOutput = runStrict(arrival, dir, dir / "in.pcb", {"--from", "pcb", "--format", format});
  EXPECT_EQ(toStandardOutput.exitCode, 1);
  EXPECT_EQ(reasonIn(toStandardOutput.standardError), strictRefusalByName(format, dir / "in.pcb"));
  EXPECT_EQ(toStandardOutput.standardOutput, "");
}

INSTANTIATE_TEST_SUITE_P(FormatsThatChangeCells, StrictRefusalOfAStream,
                         testing::Combine(testing::ValuesIn(kFormatsThatChangeActingGlyphs),
                                          testing::ValuesIn(kArrivals)),
                         nameOf);

// Many times what a pipe or the viewer's own buffer holds, with the one
// changed cell in its last row: by then most of the export is made.
constexpr int kLongFileRows = 60'000;
std::string longFileChangedAtItsEnd() {
  std::string file;
  for (int row = 0; row < kLongFileRows; ++row) {
    file += "@X1FA row of a long bulletin, in colour @X0Ewith more colour@X07\r\n";
  }
  return file + "the end\x01\r\n";
}

// Whatever the output, none of a long export that fails at its end reaches
// it: not standard output, however named, not a FIFO's reader, not the old
// file.
TEST(StrictExport, HoldsBackALongExportThatFailsAtItsEnd) {
  TempDir dir;
  writeFile(dir / "long.pcb", longFileChangedAtItsEnd());
  const std::string output = oldOutputIn(dir);
  const FileState before = stateOf(output);
  const testing_support::FifoBulletin fifo(dir / "fifo");
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"-o", output}, {"-o", "-"}, {}, {"-o", "/dev/stdout"}, {"-o", fifo.path()}}) {
    std::vector<std::string> arguments{"--strict", "--format", "ctrla"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(dir / "long.pcb");
    auto run = testing_support::runOptionsWith(arguments);
    run.hangSeconds = 60;  // a FIFO whose reader takes nothing holds a writer for ever
    const RunResult result = testing_support::runProgram(kViewer, run);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput.size(), 0U);
    EXPECT_EQ(result.standardError, "quellox-view: " + (dir / "long.pcb") +
                                        ": 1 cell changed by --format ctrla, the first at row " +
                                        std::to_string(kLongFileRows + 1) + ", column 8; nothing written (--strict)\n");
  }
  EXPECT_EQ(fifo.readWaiting().size(), 0U);
  EXPECT_EQ(stateOf(output), before);
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"fifo", "long.pcb", "out"}));
}

}  // namespace
