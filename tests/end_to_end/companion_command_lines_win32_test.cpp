// quellox-view.exe and quellox-top.exe take their command line as Windows
// programs take theirs: the process's own text, in UTF-16, cut by the
// system's rule. A file's name reaches the system whole, whatever the
// console's code page lacks; a conference name, and a name to skip, go into
// the code page of the bulletins, as quellox.exe takes its arguments.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Conference;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::TempDir;

const std::string kSample = testing_support::kSourceDir + "/examples/bull1.pcb";

std::string utf8(std::u8string_view text) { return {text.begin(), text.end()}; }
fs::path pathIn(const TempDir& directory, std::u8string_view name) { return fs::path(directory.path()) / name; }
std::string utf8Of(const fs::path& path) { return utf8(path.u8string()); }

// Read by the wide name, which no narrow code page need hold.
std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + utf8Of(path));
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An argument as typed in cmd.exe, in quotes: the harness joins the
// arguments with blanks and nothing else.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

RunOptions optionsWith(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// The viewer's text of the sample on standard output, which the other
// runs are held against.
std::string sampleAsText() {
  const auto result = runProgram(testing_support::kViewer, optionsWith({"--format", "text", kSample}));
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  return result.standardOutput;
}

constexpr std::u8string_view kTitle = u8"Käyttäjät ja muut";
// "Käyttäjät ja muut" in code page 437, the SAUCE record's.
const std::string kTitleIn437 = "K\x84ytt\x84j\x84t ja muut";
// Greek beyond the console's code page (437 or 850) and the ANSI one.
constexpr std::u8string_view kGreekBulletin = u8"Ωμέγα.pcb";

TEST(ViewerCommandLine, TakesQuotedTextsInUnicode) {
  const auto page = runProgram(testing_support::kViewer,
                               optionsWith({"--format", "html", "--title", quoted(utf8(kTitle)), "--author",
                                            utf8(u8"Jürgen"), kSample}));
  ASSERT_EQ(page.exitCode, 0) << page.standardError;
  EXPECT_NE(page.standardOutput.find("<title>" + utf8(kTitle) + "</title>"), std::string::npos)
      << page.standardOutput.substr(0, 400);
  EXPECT_NE(page.standardOutput.find("content=\"" + utf8(u8"Jürgen") + "\""), std::string::npos);

  const auto art =
      runProgram(testing_support::kViewer, optionsWith({"--format", "ansi", "--title", quoted(utf8(kTitle)), kSample}));
  ASSERT_EQ(art.exitCode, 0) << art.standardError;
  constexpr std::size_t kSauceSize = 128;
  constexpr std::size_t kTitleOffset = 7;  // after "SAUCE00"
  ASSERT_GT(art.standardOutput.size(), kSauceSize);
  const std::string sauce = art.standardOutput.substr(art.standardOutput.size() - kSauceSize);
  EXPECT_EQ(sauce.substr(kTitleOffset, kTitleIn437.size()), kTitleIn437);
}

// Read from, written to and named in the page by names that no narrow code
// page of the system holds whole.
TEST(ViewerCommandLine, FindsAndWritesFilesByTheirUnicodeNames) {
  const TempDir directory;
  const fs::path bulletin = pathIn(directory, kGreekBulletin);
  fs::copy_file(kSample, bulletin);
  const fs::path text = pathIn(directory, u8"Käyttäjät Ωμέγα.txt");
  const auto toText = runProgram(testing_support::kViewer,
                                 optionsWith({"--format", "text", "-o", quoted(utf8Of(text)), utf8Of(bulletin)}));
  ASSERT_EQ(toText.exitCode, 0) << toText.standardError;
  EXPECT_EQ(bytesOf(text), sampleAsText());

  const fs::path page = pathIn(directory, u8"Ωμέγα.html");
  const auto toPage =
      runProgram(testing_support::kViewer, optionsWith({"--format", "html", "-o", utf8Of(page), utf8Of(bulletin)}));
  ASSERT_EQ(toPage.exitCode, 0) << toPage.standardError;
  EXPECT_NE(bytesOf(page).find("<title>" + utf8(kGreekBulletin) + "</title>"), std::string::npos);
  std::vector<std::u8string> names;
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    names.push_back(entry.path().filename().u8string());
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::u8string>{u8"Käyttäjät Ωμέγα.txt", u8"Ωμέγα.html", u8"Ωμέγα.pcb"}));
}

// "Åke" in code page 437 (and 850), as the host keeps the name in users.cnf.
const std::string kAkeIn437 = "\x8F" "ke";
constexpr std::u8string_view kConference = u8"Käyttäjät";
const std::string kConferenceIn437 = "K\x84ytt\x84j\x84t";

class TopCommandLine : public testing::Test {
 protected:
  TopCommandLine() {
    fs::create_directory(confPath_);
    fs::copy_file(conference_.conferenceUserFile(), confPath_ / "users.cnf");
  }

  // The list of the conference named in Unicode, found in a directory of
  // that name, written under a Greek name; `skips` left out.
  std::string listSkipping(const std::vector<std::string>& skips) const {
    std::vector<std::string> arguments;
    for (const auto& skip : skips) {
      arguments.insert(arguments.end(), {"--skip", skip});
    }
    arguments.insert(arguments.end(),
                     {utf8(kConference), utf8Of(confPath_), conference_.dataPath(), utf8Of(output_)});
    const auto result = runProgram(testing_support::kQuelloxTop, optionsWith(arguments));
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
    return bytesOf(output_);
  }

  const Conference conference_{std::vector<fixtures::UserEntry>{
      {kAkeIn437, "Tampere", 1, 2, 30}, {"Sysop", "Anytown", 4, 5, 20}, {"Caller", "Somewhere", 6, 7, 10}}};
  const fs::path confPath_ = pathIn(conference_.directory(), kConference);
  const fs::path output_ = pathIn(conference_.directory(), u8"Ωμέγα.pcb");
};

TEST_F(TopCommandLine, NamesTheConferenceInTheBulletinsCodePage) {
  const std::string list = listSkipping({});
  EXPECT_NE(list.find(kConferenceIn437), std::string::npos) << list;
  EXPECT_EQ(list.find(utf8(kConference)), std::string::npos);
  EXPECT_NE(list.find(kAkeIn437), std::string::npos);
}

TEST_F(TopCommandLine, SkipsAUserNamedInUnicode) {
  const std::string list = listSkipping({utf8(u8"Åke")});
  EXPECT_EQ(list.find(kAkeIn437), std::string::npos) << list;
  EXPECT_NE(list.find("Sysop"), std::string::npos);
  EXPECT_NE(list.find("Caller"), std::string::npos);
}

// Started from a batch file with the quotes where a sysop puts them, in a
// directory with a blank: the name is cut where Windows cuts it, as
// quellox.exe's is, and the arguments after it are the program's.
class QuotedProgramDirectory : public testing::Test {
 protected:
  // The program copied into "Quellox 1" and run from a batch file by
  // cmd.exe, which gives back the program's exit code.
  testing_support::RunResult runFromBatch(const std::string& program, const std::string& arguments) const {
    const std::string folder = board_.path() + "\\Quellox 1";
    testing_support::makeDirectory(folder);
    const std::string name = fs::path(program).filename().string();
    fs::copy_file(program, folder + "\\" + name);
    testing_support::writeFile(board_ / "RUN.BAT", "@echo off\r\n" + board_.path() + "\\\"Quellox 1\"\\" + name +
                                                       " " + arguments + "\r\nexit /b %errorlevel%\r\n");
    return runProgram("C:\\windows\\system32\\cmd.exe", optionsWith({"/c", board_ / "RUN.BAT"}));
  }

  const TempDir board_;
};

TEST_F(QuotedProgramDirectory, TheViewerGetsItsArguments) {
  const std::string bulletin = board_ / "B1.PCB";
  fs::copy_file(kSample, bulletin);
  const auto result = runFromBatch(testing_support::kViewer, bulletin);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, sampleAsText());
}

TEST_F(QuotedProgramDirectory, QuelloxTopGetsItsArguments) {
  const Conference conference;
  const std::vector<std::string> arguments{"o/t_utils", conference.confPath(), conference.dataPath()};
  const auto direct = runProgram(testing_support::kQuelloxTop,
                                 optionsWith({arguments[0], arguments[1], arguments[2], board_ / "DIRECT.PCB"}));
  ASSERT_EQ(direct.exitCode, 0) << direct.standardOutput;
  const auto result = runFromBatch(testing_support::kQuelloxTop, arguments[0] + " " + arguments[1] + " " +
                                                                     arguments[2] + " " + (board_ / "TOP10.PCB"));
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
  EXPECT_EQ(testing_support::contentOf(board_ / "TOP10.PCB"), testing_support::readFile(board_ / "DIRECT.PCB"));
}

}  // namespace
