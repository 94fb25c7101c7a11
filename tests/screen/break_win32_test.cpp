// The break key under Wine, on a pseudo-terminal: every program ends with
// 255 and gives the console back; the viewer, which ends at the key
// itself, keeps its old output and leaves no temporary file. Each run is
// held on a FIFO, so the break lands mid-run; a stand-in shell
// (console-probe.exe) outlives the break and tells what the program left
// of the console, as the next program finds it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/fifo_bulletin.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::TempDir;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

const std::string kProbe = CONSOLE_PROBE_BINARY;
constexpr std::string_view kConsoleGivenBack = "exit 255, colours kept, mode kept, cursor shown";

// How a Windows program names a file of the build machine: Wine's drive Z:
// is the root directory.
std::string windowsPathOf(const std::string& path) {
  std::string windows = "Z:" + path;
  std::ranges::replace(windows, '/', '\\');
  return windows;
}

// The program started by the stand-in shell, with these arguments.
TerminalOptions underTheProbe(const std::string& program, const std::vector<std::string>& arguments) {
  TerminalOptions options;
  options.arguments = {windowsPathOf(program)};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return options;
}

// A FIFO that the viewer reads; the test holds a writing end, so the
// viewer's reads wait for what the test feeds it and never see its end.
class FedFifo {
 public:
  explicit FedFifo(std::string path) : path_(std::move(path)) {
    testing_support::makeFifo(path_);
    writer_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (writer_ < 0) {
      throw std::runtime_error("cannot open " + path_);
    }
  }
  ~FedFifo() { ::close(writer_); }
  FedFifo(const FedFifo&) = delete;
  FedFifo& operator=(const FedFifo&) = delete;

  void feed(std::string_view bytes) const {
    if (::write(writer_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot feed " + path_);
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int writer_ = -1;
};

std::set<std::string> namesIn(const TempDir& directory) { return testing_support::namesIn(directory.path()); }

// Waits until the directory holds `count` entries: the export's temporary
// file is there. Bounded generously, so a fault fails the test instead of
// hanging it; nothing is asserted about time.
bool waitForEntries(const TempDir& directory, std::size_t count) {
  constexpr int kLooks = 6000;
  for (int look = 0; look < kLooks; ++look) {
    if (namesIn(directory).size() >= count) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The stand-in's line, from its first word on.
std::string probeReport(const TerminalSession& screen) {
  const int row = screen.rowShowing("exit ");
  if (row == 0) {
    return "";
  }
  const std::string text = screen.row(row);
  return text.substr(text.find("exit "));
}

constexpr std::string_view kOldOutput = "yesterday's export, which a break must not touch";

class WineViewerBreak : public testing::TestWithParam<const char*> {};

TEST_P(WineViewerBreak, InAnExportKeepsTheOldOutputLeavesNothingAndEndsWith255) {
  const TempDir directory;
  const std::string output = directory / "bull1.out";
  testing_support::writeFile(output, kOldOutput);
  const FedFifo input(directory / "in.pcb");
  input.feed("@X1FThe first part of a bulletin\r\n");
  TerminalSession screen(kProbe, underTheProbe(testing_support::kViewer, {"--format", GetParam(), "-o", output, input.path()}));
  ASSERT_TRUE(waitForEntries(directory, 3)) << screen.screenText();
  screen.type("\x03");
  EXPECT_EQ(screen.waitForExit(), 0) << screen.screenText();
  EXPECT_EQ(probeReport(screen), kConsoleGivenBack) << screen.screenText();
  EXPECT_EQ(testing_support::readFile(output), kOldOutput);
  EXPECT_EQ(namesIn(directory), (std::set<std::string>{"bull1.out", "in.pcb"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, WineViewerBreak, testing::Values("text", "ansi", "html"),
                         [](const auto& info) { return std::string(info.param); });

// Drawn on the console in a file's colours, then held: the break gives the
// console its colours and mode back, and the next program's text is in
// the terminal's own colours.
TEST(WineViewerBreakOnTheConsole, GivesTheConsoleBackAndEndsWith255) {
  const TempDir directory;
  const FedFifo input(directory / "in.pcb");
  input.feed("@X1FWhite on blue\r\nstill white on blue");
  TerminalSession screen(kProbe, underTheProbe(testing_support::kViewer, {input.path()}));
  ASSERT_TRUE(screen.waitForText("still white on blue")) << screen.screenText();
  const int drawn = screen.rowShowing("White on blue");
  ASSERT_EQ(screen.background(drawn, 1), 4) << "blue, in the terminal's ANSI order";
  screen.type("\x03");
  EXPECT_EQ(screen.waitForExit(), 0) << screen.screenText();
  EXPECT_EQ(probeReport(screen), kConsoleGivenBack) << screen.screenText();
  const int report = screen.rowShowing("exit ");
  ASSERT_GT(report, drawn);
  const int column = static_cast<int>(screen.row(report).find("exit ")) + 1;
  EXPECT_EQ(screen.background(report, column), std::nullopt) << screen.screenText();
  EXPECT_EQ(screen.foreground(report, column), std::nullopt);
}

// quellox.exe held on its bulletin, and quellox-top.exe on its list, each
// a FIFO that the test drains only after the break: the phase ends, then
// "^C", 255 and the console as it was.
struct NotingProgram {
  const char* name;
  const std::string& program;
  std::vector<std::string> options;  // before the four arguments
};

class WineBreakNoted : public testing::TestWithParam<NotingProgram> {};

TEST_P(WineBreakNoted, EndsTheRunWith255AndGivesTheConsoleBack) {
  const testing_support::Conference conference(
      std::vector<fixtures::UserEntry>(2000, {"Caller", "Somewhere", 1, 2, 3}));
  const testing_support::FifoBulletin output(conference.bulletin(), testing_support::FifoBulletin::Held{4096});
  std::vector<std::string> arguments = GetParam().options;
  for (const std::string& argument : conference.arguments()) {
    arguments.push_back(argument);
  }
  TerminalSession screen(kProbe, underTheProbe(GetParam().program, arguments));
  ASSERT_TRUE(screen.waitForText("....")) << screen.screenText();
  screen.type("\x03");
  ASSERT_TRUE(screen.waitForText("^C")) << screen.screenText();
  output.drain();
  EXPECT_EQ(screen.waitForExit(), 0) << screen.screenText();
  EXPECT_EQ(probeReport(screen), kConsoleGivenBack) << screen.screenText();
}

INSTANTIATE_TEST_SUITE_P(Programs, WineBreakNoted,
                         testing::Values(NotingProgram{"Quellox", testing_support::kQuellox, {}},
                                         NotingProgram{"QuelloxTop", testing_support::kQuelloxTop, {"--count", "0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
