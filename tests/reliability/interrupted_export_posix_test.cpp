// Exports ended by a signal half-way through writing their output: whatever
// the signal, even one that cannot be caught, the output's directory holds
// what it held before, and the old output its bytes. Where the system has
// no unnamed files (made so here by the fault library), the named temporary
// file goes with every signal that can be caught and asks for it. A view
// ended half-way through drawing on a terminal gives the terminal back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "injected_fault.h"
#include "support/checked_calls.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;
const std::string kOldOutput = "the old page\n";
// Many times what a pipe holds, so that the viewer has written much of its
// export by the time the test has handed it all.
constexpr std::size_t kInputBytes = 8 * 1024 * 1024;
constexpr int kNotSupported = EOPNOTSUPP;

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The writing end of a FIFO that the viewer reads as its display file,
// held open so that the viewer, having read all it was given, waits for
// more in the middle of its export.
class FifoInput {
 public:
  explicit FifoInput(const std::string& path) {
    ::signal(SIGPIPE, SIG_IGN);  // a viewer that ends early fails the write instead
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((writer_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (errno != ENXIO || std::chrono::steady_clock::now() > patience) {
        throw std::runtime_error("the viewer never opened its FIFO: " + std::string(std::strerror(errno)));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::fcntl(writer_, F_SETFL, 0);
  }
  ~FifoInput() {
    ::close(writer_);
    ::signal(SIGPIPE, SIG_DFL);
  }
  FifoInput(const FifoInput&) = delete;
  FifoInput& operator=(const FifoInput&) = delete;

  // Returns once the viewer has taken in all but what the pipe holds.
  void hand(std::size_t bytes) const {
    const std::string line = "@X1F  Maximilian Rosewater\b\b\b Lakeside Computer Society   -5    0 123456 \r\n";
    std::string block;
    while (block.size() < 64 * 1024) {
      block += line;
    }
    for (std::size_t handed = 0; handed < bytes; handed += block.size()) {
      give(block);
    }
  }

  // Less than the pipe holds returns at once.
  void give(std::string_view bytes) const {
    if (::write(writer_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("the viewer stopped reading its FIFO");
    }
  }

 private:
  int writer_ = -1;
};

enum class Temporary { unnamed, named };

struct Case {
  Temporary temporary;
  int signal;
};

std::string nameOf(const Case& ended) {
  return std::string(ended.temporary == Temporary::unnamed ? "Unnamed_" : "Named_") + sigabbrev_np(ended.signal);
}

void PrintTo(const Case& ended, std::ostream* out) { *out << nameOf(ended); }

// The fault library's words for a file system without unnamed files: the
// open of the output's directory for one fails.
std::vector<std::string> withoutUnnamedFiles(const std::string& directory) {
  testing_support::RunOptions options;
  testing_support::inject({"open", directory, 1, "errno=" + std::to_string(kNotSupported)}, options);
  return options.environment;
}

class InterruptedExport : public testing::TestWithParam<Case> {};

TEST_P(InterruptedExport, LeavesTheOutputsDirectoryAsItWas) {
  const TempDir inputs;
  const TempDir outputs;
  testing_support::makeFifo(inputs / "in.pcb");
  writeFile(outputs / "out.html", kOldOutput);
  testing_support::TerminalOptions options;
  options.arguments = {"--format", "html", "-o", outputs / "out.html", inputs / "in.pcb"};
  options.standardErrorApart = true;
  if (GetParam().temporary == Temporary::named) {
    options.environment = withoutUnnamedFiles(outputs.path());
  }
  testing_support::TerminalSession session(kViewer, options);
  {
    const FifoInput input(inputs / "in.pcb");
    input.hand(kInputBytes);
    if (GetParam().temporary == Temporary::named) {
      ASSERT_EQ(namesIn(outputs.path()).size(), 2U) << "no named temporary file beside the output";
    }
    session.sendSignal(GetParam().signal);
    EXPECT_EQ(session.waitForExit(), -1) << session.standardError();
  }
  EXPECT_EQ(session.endingSignal(), GetParam().signal);
  EXPECT_EQ(namesIn(outputs.path()), std::vector<std::string>{"out.html"});
  EXPECT_EQ(readFile(outputs / "out.html"), kOldOutput);
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const int signal : {SIGKILL, SIGUSR1, SIGALRM, SIGXCPU, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    cases.push_back({Temporary::unnamed, signal});
  }
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    cases.push_back({Temporary::named, signal});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, InterruptedExport, testing::ValuesIn(allCases()),
                         [](const auto& info) { return nameOf(info.param); });

/// How a view is ended half-way through its drawing.
struct ViewEnd {
  std::string name;
  std::string typed;  // the key at the terminal, or
  int sent;           // the signal sent
  int signal;         // the signal that ends the viewer
};

void PrintTo(const ViewEnd& end, std::ostream* out) { *out << end.name; }

class InterruptedView : public testing::TestWithParam<ViewEnd> {};

// The viewer draws on its terminal in the display file's colours and waits
// for more of its FIFO. Ended there, it leaves the terminal in its own
// colours, the cursor shown (hidden before the viewer started) and its
// modes as they were: the shell's prompt comes back as ever.
TEST_P(InterruptedView, GivesTheTerminalItsColoursAndCursorBack) {
  const TempDir inputs;
  testing_support::makeFifo(inputs / "big.pcb");
  testing_support::TerminalOptions options;
  options.arguments = {inputs / "big.pcb"};
  options.earlierOutput = "\x1b[?25l";
  testing_support::TerminalSession session(kViewer, options);
  {
    const FifoInput input(inputs / "big.pcb");
    input.give("@X1F  Maximilian Rosewater   Lakeside Computer Society\r\n@X9EStill drawing");
    ASSERT_TRUE(session.waitForText("Still drawing")) << session.screenText();
    const testing_support::ScreenPosition drawnTo = session.cursor();
    ASSERT_NE(session.background(drawnTo.row, drawnTo.column - 1), std::nullopt);  // drawn in colour
    if (GetParam().typed.empty()) {
      session.sendSignal(GetParam().sent);
    } else {
      session.type(GetParam().typed);
    }
    EXPECT_EQ(session.waitForExit(), -1);
  }
  EXPECT_EQ(session.endingSignal(), GetParam().signal);
  EXPECT_EQ(session.modesAtExit(), session.modesAtStart());
  EXPECT_TRUE(session.cursorVisible());
  const testing_support::ScreenPosition prompt = session.cursor();
  session.show("$");
  EXPECT_EQ(session.character(prompt.row, prompt.column), "$");
  EXPECT_EQ(session.foreground(prompt.row, prompt.column), std::nullopt);
  EXPECT_EQ(session.background(prompt.row, prompt.column), std::nullopt);
  EXPECT_FALSE(session.blinking(prompt.row, prompt.column));
}

INSTANTIATE_TEST_SUITE_P(Ends, InterruptedView,
                         testing::Values(ViewEnd{"CtrlC", "\x03", 0, SIGINT},
                                         ViewEnd{"CtrlBackslash", "\x1c", 0, SIGQUIT},
                                         ViewEnd{"Terminate", "", SIGTERM, SIGTERM},
                                         ViewEnd{"HangUp", "", SIGHUP, SIGHUP},
                                         ViewEnd{"UserSignal1", "", SIGUSR1, SIGUSR1}),
                         [](const auto& info) { return info.param.name; });

// ANSI art exported to the terminal draws there as the view does, and a
// break that cuts it off gives the terminal back the same way.
TEST(InterruptedAnsiExport, GivesTheTerminalItsColoursAndCursorBack) {
  const TempDir inputs;
  testing_support::makeFifo(inputs / "big.pcb");
  testing_support::TerminalOptions options;
  options.arguments = {"--format", "ansi", inputs / "big.pcb"};
  options.earlierOutput = "\x1b[?25l";
  testing_support::TerminalSession session(kViewer, options);
  {
    const FifoInput input(inputs / "big.pcb");
    // More than one hand-over of the export's output, yet within what the
    // FIFO holds before the viewer reads: a colour a cell costs more out
    // than in.
    std::string rows;
    while (rows.size() < 48 * 1024) {
      rows += "@X1FStill drawing";
      for (int cell = 0; cell < 12; ++cell) {
        rows += "@X2Ea@X9Eb@X4Cc";
      }
      rows += "\r\n";
    }
    input.give(rows);
    ASSERT_TRUE(session.waitForText("Still drawing")) << session.screenText();
    session.type("\x03");
    EXPECT_EQ(session.waitForExit(), -1);
  }
  EXPECT_EQ(session.endingSignal(), SIGINT);
  EXPECT_EQ(session.modesAtExit(), session.modesAtStart());
  EXPECT_TRUE(session.cursorVisible());
  const testing_support::ScreenPosition prompt = session.cursor();
  session.show("$");
  EXPECT_EQ(session.foreground(prompt.row, prompt.column), std::nullopt);
  EXPECT_EQ(session.background(prompt.row, prompt.column), std::nullopt);
  EXPECT_FALSE(session.blinking(prompt.row, prompt.column));
}

// The named temporary file keeps the promises of the unnamed one: a short
// name of its own beside the longest output name, the owner, group and mode
// of the file replaced, and nothing left.
TEST(NamedTemporaryFile, ReplacesTheOutputAsTheUnnamedOneDoes) {
  const TempDir dir;
  writeFile(dir / "in.pcb", "@X1Fhello\r\n");
  const std::string output = dir / std::string(NAME_MAX, 'n');
  writeFile(output, kOldOutput);
  const bool isRoot = ::geteuid() == 0;
  if (isRoot) {
    testing_support::changeOwner(output, testing_support::kUnprivilegedId, testing_support::kUnprivilegedId);
  }
  testing_support::changeMode(output, 06750);
  testing_support::RunOptions options =
      testing_support::runOptionsWith({"--format", "text", "-o", output, dir / "in.pcb"});
  options.environment = withoutUnnamedFiles(dir.path());
  const auto run = testing_support::runProgram(kViewer, options);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(readFile(output), "hello\n");
  struct stat status {};
  ASSERT_EQ(::stat(output.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0750U);
  if (isRoot) {
    EXPECT_EQ(status.st_uid, testing_support::kUnprivilegedId);
    EXPECT_EQ(status.st_gid, testing_support::kUnprivilegedId);
  }
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"in.pcb", std::string(NAME_MAX, 'n')}));
}

}  // namespace
