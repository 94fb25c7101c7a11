// The built quellox-top on conferences made in temporary directories: the
// bulletin's bytes, the data read back by Python's own parsers, the command
// line's mistakes, the failures as quellox's are tested, and its memory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/needed_tool.h"
#include "support/programs.h"
#include "support/sparse_file.h"
#include "top/reached_places.h"

namespace {

using fixtures::UserEntry;
using testing_support::changeMode;
using testing_support::Conference;
using testing_support::readFile;
using testing_support::removeFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

const std::string kOldOutput = "yesterday's list";

RunResult runTop(std::vector<std::string> arguments, RunOptions options = {}) {
  options.arguments = std::move(arguments);
  return testing_support::runProgram(testing_support::kQuelloxTop, options);
}

std::vector<std::string> topArguments(const Conference& conference, std::vector<std::string> options,
                                      const std::string& output) {
  options.insert(options.end(), {"c", conference.confPath(), conference.dataPath(), output});
  return options;
}

const std::string& topManual() {
  static const std::string text = testing_support::renderedManual(QUELLOX_TOP_MANUAL);
  return text;
}

std::set<std::string> listingOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string spaces(std::size_t count) { return std::string(count, ' '); }

// The bulletin of a small conference, byte for byte: quellox's header box,
// the title, a long name cut by backspaces, the ranked figure in yellow,
// the footer box with the counts.
TEST(RankedBulletin, HasTheseBytes) {
  const Conference conference({{"Sysop", "Anytown", 12, 3456, 78},
                               {"Guest", "Nowhere", 0, 0, 0},
                               {"Maximilian Rosewater", "Lakeside Computer Society", -5, 0, 123456}});
  const std::string output = conference.directory() / "top.pcb";
  const RunResult result = runTop(topArguments(conference, {"--count", "2"}, output));
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(result.standardOutput, "");
  const std::string expected =
      "@CLS@@X01    _____________    ______________________________    ____________________@X07\r\n"
      "@X01 /\\/             \\/\\/                              \\/\\/                    \\/\\@X07\r\n"
      "@X01<  @X05  Conference: @X02     c" + spaces(34) + "   @X03QuelLox v1.0      @X01>@X07\r\n"
      "@X01 \\/\\_____________/\\/\\______________________________/\\/\\____________________/\\/@X07\r\n"
      "@X05" + spaces(33) + "Top 2 Posters@X07\r\n"
      "@X02 Rank Name/Handle       Group/Location          Month_Files  Month_UpK Posted@X07\r\n"
      "\r\n"
      "@X07    1 Maximilian Rosewater\b\b\b Lakeside Computer Society " + spaces(7) + "-5 " + spaces(9) +
      "0 @X0E123456@X07 \r\n"
      "@X07    2 Sysop" + spaces(13) + "Anytown" + spaces(19) + spaces(7) + "12 " + spaces(6) + "3456 " +
      spaces(4) + "@X0E78@X07\r\n"
      "@X01    _____________________________________    ______________________________@X07\r\n"
      "@X01 /\\/                                     \\/\\/                              \\/\\@X07\r\n"
      "@X01<@X05  2 ranked of 3 users" + spaces(56) + "@X01>@X07\r\n"
      "@X01 \\/\\_____________________________________/\\/\\______________________________/\\/@X07\r\n";
  EXPECT_EQ(readFile(output), expected);
}

TEST(RankedBulletin, ColoursTheFigureRankedBy) {
  const Conference conference({{"Ann", "A", 3, 30, 50}});
  const std::string output = conference.directory() / "top.pcb";
  for (const auto& [by, coloured] : {std::pair{"files", "@X0E3@X07 "}, std::pair{"upk", "@X0E30@X07 "},
                                     std::pair{"posted", "@X0E50@X07\r\n"}}) {
    ASSERT_EQ(runTop(topArguments(conference, {"--by", by}, output)).exitCode, 0);
    const std::string bulletin = readFile(output);
    EXPECT_NE(bulletin.find(coloured), std::string::npos) << by;
    EXPECT_EQ(bulletin.find("@X0E"), bulletin.rfind("@X0E")) << by;
  }
}

// Texts that a careless writer would let break the formats: quotes, commas,
// control bytes, markup, a colour code and bytes of code page 437.
const std::vector<UserEntry> kAwkwardUsers{
    {"Ann \"A,b\" <i>x</i>", "Here & there\r\nnext", 1, 2, 500},
    {"@X0FBj\x94rn@X07", "<script>alert(1)</script>", -3, 40, 700},
    {"Zero", "Z", 9, 9, 0},
};

// Python's reading of each row: rank, name, location, files, upk, posted.
// Control bytes are text too, the glyphs that the screen shows for them.
const std::string kAwkwardRows =
    "[[1, 'Bj\u00F6rn', '<script>alert(1)</script>', -3, 40, 700], "
    "[2, 'Ann \"A,b\" <i>x</i>', 'Here & there\u266A\u25D9next', 1, 2, 500]]";

RunResult runPython(const std::string& script, const std::string& file) {
  RunOptions options = testing_support::runOptionsWith({"-c", script, file});
  options.onBuildMachine = true;
  return testing_support::runProgram(QUELLOX_PYTHON, options);
}

struct DataFormat {
  std::string format;
  std::string reader;  // Python that prints the rows it reads from the file named by argv[1]
};

void PrintTo(const DataFormat& format, std::ostream* out) { *out << format.format; }

class ReadBackByPython : public testing::TestWithParam<DataFormat> {};

TEST_P(ReadBackByPython, GivesTheRankedRowsWithNumbersAsNumbers) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  const Conference conference(kAwkwardUsers);
  const std::string output = conference.directory() / ("top." + GetParam().format);
  const RunResult result = runTop(topArguments(conference, {"--format", GetParam().format}, output));
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  const RunResult read = runPython(GetParam().reader, output);
  EXPECT_EQ(read.exitCode, 0) << read.standardError;
  EXPECT_EQ(read.standardOutput, kAwkwardRows + "\n") << readFile(output);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReadBackByPython,
    testing::Values(
        DataFormat{"csv", R"(import csv, sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n') and data.count(b'\n') == data.count(b'\r\n') - 0, 'CRLF line ends'
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), strict=True))
assert rows[0] == ['rank', 'name', 'location', 'files', 'upk', 'posted'], rows[0]
print([[int(r[0]), r[1], r[2], int(r[3]), int(r[4]), int(r[5])] for r in rows[1:]])
)"},
        DataFormat{"json", R"(import json, sys
users = json.load(open(sys.argv[1], encoding='utf-8'))
assert isinstance(users, list)
for u in users:
    assert list(u) == ['rank', 'name', 'location', 'files', 'upk', 'posted'], list(u)
    assert all(type(u[k]) is int for k in ('rank', 'files', 'upk', 'posted')), u
print([[u['rank'], u['name'], u['location'], u['files'], u['upk'], u['posted']] for u in users])
)"},
        DataFormat{"html", R"(import sys
from html.parser import HTMLParser
class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.rows, self.cell, self.lang, self.scopes, self.caption = [], [], None, None, set(), ''
        self.in_caption = False
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        attrs = dict(attrs)
        if tag == 'html': self.lang = attrs.get('lang')
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
        if tag == 'th': self.scopes.add(attrs.get('scope'))
        if tag == 'caption': self.in_caption = True
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None
        if tag == 'caption': self.in_caption = False
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
        if self.in_caption: self.caption += data
page = Table()
page.feed(open(sys.argv[1], encoding='utf-8').read())
assert page.lang == 'en', page.lang
assert page.tags.count('table') == 1 and 'script' not in page.tags and 'i' not in page.tags, page.tags
assert page.scopes == {'col', 'row'}, page.scopes
assert page.caption == 'Top 10 Posters: c (2 ranked of 3 users)', page.caption
assert page.rows[0] == ['Rank', 'Name', 'Location', 'Files', 'Kilobytes up', 'Messages posted'], page.rows[0]
print([[int(r[0]), r[1], r[2], int(r[3]), int(r[4]), int(r[5])] for r in page.rows[1:]])
)"}),
    [](const auto& info) { return info.param.format; });

// A mistake on the command line: the mistake and the usage text, exit code
// 2, and nothing touched.
TEST(CommandLine, AMistakeShowsTheUsageAndExitsWith2) {
  Conference conference;
  const std::string output = conference.directory() / "top.pcb";
  writeFile(output, kOldOutput);
  const std::vector<std::vector<std::string>> mistakes{
      {"--colour", "red"}, {"--count", "-1"},   {"--count", "x"},  {"--count", "10x"},
      {"--count", "99999999999"}, {"--count", ""}, {"--by", "age"}, {"--format", "pdf"}, {"--count"}};
  for (const std::vector<std::string>& mistake : mistakes) {
    const RunResult result = runTop(topArguments(conference, mistake, output));
    EXPECT_EQ(result.exitCode, 2) << mistake.front();
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find("Usage  : quellox-top [--by posted|files|upk]"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find("Ranking"), std::string::npos);
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"c", conference.confPath()},
        [&] {
          auto extra = topArguments(conference, {}, output);
          extra.push_back("extra");
          return extra;
        }()}) {
    EXPECT_EQ(runTop(arguments).exitCode, 2);
  }
  EXPECT_EQ(readFile(output), kOldOutput);
}

// Asked for, the usage goes to standard output, where a script or a pager
// reads it, without the banner; after a mistake it stays on the console.
TEST(CommandLine, HelpIsTheUsageOnStandardOutputAndExitsWith0) {
  const RunResult help = runTop({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.standardOutput.starts_with("Usage  : quellox-top [--by posted|files|upk]")) << help.standardOutput;
  EXPECT_NE(help.standardOutput.find("\nExample: quellox-top"), std::string::npos) << help.standardOutput;
  EXPECT_EQ(help.standardError, "");
  // Not shown is a failure, at its place, not the success that a script
  // would take it for.
  RunOptions closed;
  closed.closeStandardOutput = true;
  for (const char* asked : {"--help", "--version"}) {
    const RunResult failed = runTop({asked}, closed);
    EXPECT_NE(failed.exitCode, 0) << asked;
    EXPECT_NE(failed.standardError.find(" at 0005:0005."), std::string::npos) << failed.standardError;
  }
}

// Each mistake in its own words, on its own line before the usage: values
// after "=" as after a blank, options after "--" as arguments.
TEST(CommandLine, EachMistakeIsOneLineBeforeTheUsage) {
  Conference conference;
  const std::string output = conference.directory() / "top.pcb";
  writeFile(output, kOldOutput);
  struct Mistake {
    std::vector<std::string> options;  // before the four arguments
    std::string line;
    std::vector<std::string> after = {};
  };
  const std::vector<Mistake> mistakes{
      {{"--count=x"}, "--count takes a whole number from 0 up (0: every user), not x"},
      {{"--count="}, "--count takes a whole number from 0 up (0: every user), not "},
      {{"--count", "-1"}, "--count takes a whole number from 0 up (0: every user), not -1"},
      {{"--by=age"}, "--by takes posted, files or upk, not age"},
      {{"--format=pdf"}, "--format takes pcb, csv, json or html, not pdf"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version="}, "--version takes no value"},
      {{"--colour"}, "unknown option --colour"},
      {{"--colour=red"}, "unknown option --colour=red"},
      {{"-c"}, "unknown option -c"},
      {{}, "--skip needs a value", {"--skip"}},
      {{"--", "--count", "2"}, "more than four arguments"},
      {{"--count=2", "--"}, "more than four arguments", {"--help"}},
  };
  for (const Mistake& mistake : mistakes) {
    SCOPED_TRACE(testing::PrintToString(mistake.options));
    std::vector<std::string> arguments = topArguments(conference, mistake.options, output);
    arguments.insert(arguments.end(), mistake.after.begin(), mistake.after.end());
    const RunResult result = runTop(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find("\nquellox-top: " + mistake.line + "\nUsage  : quellox-top"), std::string::npos)
        << result.standardError;
  }
  EXPECT_EQ(readFile(output), kOldOutput);
}

// "--count=2" writes what "--count 2" writes; after "--" a conference name
// may start with a dash.
TEST(CommandLine, TakesAValueAfterAnEqualsSignAndArgumentsAfterTwoDashes) {
  const Conference conference;
  const std::string blank = conference.directory() / "blank.csv";
  const std::string equals = conference.directory() / "equals.csv";
  ASSERT_EQ(runTop(topArguments(conference, {"--count", "2", "--format", "csv", "--skip", "Guest"}, blank)).exitCode, 0);
  const RunResult result = runTop(topArguments(conference, {"--count=2", "--format=csv", "--skip=Guest"}, equals));
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(equals), readFile(blank));

  const std::string dashed = conference.directory() / "dashed.pcb";
  const RunResult named =
      runTop({"--count=1", "--", "-c", conference.confPath(), conference.dataPath(), dashed});
  EXPECT_EQ(named.exitCode, 0) << named.standardError;
  EXPECT_NE(readFile(dashed).find("Conference: @X02     -c "), std::string::npos) << readFile(dashed);
}

// The version on standard output alone (v=$(quellox-top --version)), no
// banner, and nothing read or written.
TEST(CommandLine, VersionIsOneLineAndExitsWith0) {
  Conference conference;
  const std::string output = conference.directory() / "top.pcb";
  writeFile(output, kOldOutput);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, topArguments(conference, {"--version"}, output),
        std::vector<std::string>{"--count", "3", "--version", "--bogus"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult result = runTop(arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "quellox-top " QUELLOX_VERSION "\n");
    EXPECT_EQ(result.standardError, "");
  }
  EXPECT_EQ(readFile(output), kOldOutput);
}

TEST(Console, ShowsTheBannerWithItsOwnNameAndTwoPhases) {
  const Conference conference;
  const RunResult result = runTop(topArguments(conference, {}, conference.directory() / "top.pcb"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("Quellox-Top v1.0"), std::string::npos);
  EXPECT_TRUE(result.standardError.ends_with("Ranking Users.......Done\nWriting List........Done\n"))
      << result.standardError;
}

/// A failure: the report from quellox-top(1) alone on standard output, the
/// inputs and the old output untouched, nothing left beside it.
struct TopFailure {
  std::string what;
  std::function<void(Conference&, RunOptions&, std::string& output)> arrange;
  int errorNumber;
  CheckPlace place;
};

void PrintTo(const TopFailure& failure, std::ostream* out) { *out << failure.what; }

class Failures : public testing::TestWithParam<TopFailure> {};

TEST_P(Failures, StopWithTheirNumberAndKeepTheOldOutput) {
  QUELLOX_NEEDS_MAN();
  Conference conference(std::vector<UserEntry>(40, {"Sysop", "Anytown", 12, 3456, 78}));
  std::string output = conference.directory() / "top.pcb";
  writeFile(output, kOldOutput);
  RunOptions options;
  GetParam().arrange(conference, options, output);
  conference.rememberInputs();
  const bool outputIsAFile = testing_support::fileExists(output) && !std::filesystem::is_directory(output);
  const std::string outputBefore = outputIsAFile ? readFile(output) : "";
  const std::set<std::string> listing = listingOf(conference.directory().path());
  const RunResult result = runTop(topArguments(conference, {"--count", "0"}, output), options);
  EXPECT_EQ(result.exitCode, GetParam().errorNumber);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.standardOutput, testing_support::reportInText(topManual(), GetParam().errorNumber, GetParam().place));
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(listingOf(conference.directory().path()), listing);
  if (outputIsAFile) {
    EXPECT_EQ(readFile(output), outputBefore);
  }
}

void replaceUsers(Conference& conference, const std::string& bytes) {
  writeFile(conference.conferenceUserFile(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    testing::Values(
        TopFailure{"UsersCnfMissing", [](Conference& c, RunOptions&, std::string&) { removeFile(c.conferenceUserFile()); },
                   2, CheckPlace::openConferenceUserFile},
        TopFailure{"UsersCnfEmpty", [](Conference& c, RunOptions&, std::string&) { replaceUsers(c, ""); }, 100,
                   CheckPlace::readFirstRecord},
        TopFailure{"ARecordCutShort",
                   [](Conference& c, RunOptions&, std::string&) {
                     replaceUsers(c, readFile(c.conferenceUserFile()) + std::string(123, 'x'));
                   },
                   100, CheckPlace::readListedRecord},
        TopFailure{"UsersDatMissing", [](Conference& c, RunOptions&, std::string&) { removeFile(c.mainUserFile()); }, 2,
                   CheckPlace::openMainUserFile},
        TopFailure{"UsersCnfReadOnly",
                   [](Conference& c, RunOptions& o, std::string&) {
                     c.openToEveryone();
                     changeMode(c.conferenceUserFile(), 0444);
                     o.unprivileged = true;
                   },
                   5, CheckPlace::openConferenceUserFile},
        TopFailure{"OutputDirectoryMissing",
                   [](Conference& c, RunOptions&, std::string& output) { output = c.directory() / "missing/top.pcb"; },
                   3, CheckPlace::createOutput},
        TopFailure{"OutputIsADirectory", [](Conference& c, RunOptions&, std::string& output) { output = c.confPath(); },
                   5, CheckPlace::createOutput},
        TopFailure{"OutputReadOnly",
                   [](Conference& c, RunOptions& o, std::string& output) {
                     c.openToEveryone();
                     changeMode(output, 0444);
                     o.unprivileged = true;
                   },
                   5, CheckPlace::createOutput},
        // The ninth block is due at the end of a user line.
        TopFailure{"DiskFullInTheList", [](Conference&, RunOptions& o, std::string&) { o.fileSizeLimit = 1024; }, 101,
                   CheckPlace::writeRankedLineEnd},
        TopFailure{"OutputIsUsersCnf",
                   [](Conference& c, RunOptions&, std::string& output) { output = c.conferenceUserFile(); }, 5,
                   CheckPlace::createOutput},
        TopFailure{"OutputIsALinkToUsersDat",
                   [](Conference& c, RunOptions&, std::string& output) {
                     output = c.directory() / "link.pcb";
                     std::filesystem::create_hard_link(c.mainUserFile(), output);
                   },
                   5, CheckPlace::createOutput},
        TopFailure{"NoFileHandleForUsersDat", [](Conference&, RunOptions& o, std::string&) { o.openFilesLimit = 4; }, 4,
                   CheckPlace::openMainUserFile}),
    [](const auto& info) { return info.param.what; });

// Everything below a directory as a run could harm it: each file's bytes
// and mode, each link's target.
std::map<std::string, std::string> treeOf(const std::string& directory) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = std::filesystem::relative(entry.path(), directory).string();
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0) {
      throw std::runtime_error("lstat " + entry.path().string());
    }
    std::string what = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + ":" +
                       std::to_string(status.st_gid) + " ";
    if (entry.is_symlink()) {
      what += std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      what += readFile(entry.path().string());
    }
    tree[name] = what;
  }
  return tree;
}

struct InputByAnotherName {
  std::string what;
  std::string conferenceUserFile;  // as the conference's files are spelt
  std::string mainUserFile;
  std::string output;  // below the conference's directory
};

void PrintTo(const InputByAnotherName& name, std::ostream* out) { *out << name.what; }

class OutputNamingAnInput : public testing::TestWithParam<InputByAnotherName> {};

// quellox finds users.cnf by the exact spelling first, then in any case: an
// output that this lookup resolves to an input, or that quellox would read
// as one once it exists, is refused before anything is made.
TEST_P(OutputNamingAnInput, IsRefusedWith5AndNothingIsMade) {
  QUELLOX_NEEDS_MAN();
  const Conference conference(std::vector<UserEntry>(40, {"Sysop", "Anytown", 12, 3456, 78}));
  testing_support::renameFile(conference.conferenceUserFile(),
                              conference.confPath() + "/" + GetParam().conferenceUserFile);
  testing_support::renameFile(conference.mainUserFile(), conference.dataPath() + "/" + GetParam().mainUserFile);
  const std::string directory = conference.directory().path();
  const auto before = treeOf(directory);
  const RunResult result = runTop(topArguments(conference, {"--count", "0"}, directory + "/" + GetParam().output));
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardOutput, testing_support::reportInText(topManual(), 5, CheckPlace::createOutput));
  EXPECT_EQ(treeOf(directory), before);
  RunOptions options;
  options.arguments = conference.arguments();
  EXPECT_EQ(conference.run(options).exitCode, 0) << "quellox no longer reads the conference";
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OutputNamingAnInput,
    testing::Values(InputByAnotherName{"UsersCnfInCapitals", "USERS.CNF", "users.dat", "conf/users.cnf"},
                    InputByAnotherName{"UsersDatInCapitals", "users.cnf", "USERS.DAT", "data/users.dat"},
                    InputByAnotherName{"OutputInMixedCase", "users.cnf", "users.dat", "CONF/Users.Cnf"},
                    InputByAnotherName{"OutputWithBackslashes", "Users.Cnf", "users.dat", "conf\\USERS.CNF"},
                    InputByAnotherName{"ThroughAnotherDirectory", "USERS.CNF", "users.dat", "data/../Conf/users.cnf"}),
    [](const auto& info) { return info.param.what; });

// The output is looked up as quellox's bulletin is: a file that differs
// only in case is the one replaced.
TEST(Output, ReplacesTheFileOfItsNameInAnyCase) {
  const Conference conference;
  const std::string directory = conference.directory().path();
  writeFile(directory + "/TOP.CSV", kOldOutput);
  ASSERT_EQ(runTop(topArguments(conference, {"--format", "csv"}, directory + "/top.csv")).exitCode, 0);
  EXPECT_EQ(readFile(directory + "/TOP.CSV"), "rank,name,location,files,upk,posted\r\n1,Sysop,Anytown,12,3456,78\r\n");
  EXPECT_FALSE(testing_support::fileExists(directory + "/top.csv"));
}

TEST(ErrorPlaces, EveryPlaceThatARunReachesIsInItsManual) {
  QUELLOX_NEEDS_MAN();
  for (const CheckPlace place : top::kReachedPlaces) {
    const CheckPlaceEntry& entry = entryOf(place);
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(entry.area), static_cast<unsigned>(entry.check));
    EXPECT_EQ(testing_support::placeInText(topManual(), entry.operation), text) << entry.name;
  }
  EXPECT_EQ(testing_support::placeInText(topManual(), entryOf(CheckPlace::createBulletin).operation), "");
}

TEST(Output, ReplacesTheOldOneKeepingItsMode) {
  const Conference conference;
  const std::string output = conference.directory() / "top.csv";
  writeFile(output, kOldOutput);
  changeMode(output, 0640);
  ASSERT_EQ(runTop(topArguments(conference, {"--format", "csv"}, output)).exitCode, 0);
  EXPECT_EQ(readFile(output), "rank,name,location,files,upk,posted\r\n1,Sysop,Anytown,12,3456,78\r\n");
  EXPECT_EQ(std::filesystem::status(output).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// The conference name in the page's title and caption is the text a screen
// shows: without its colour codes, a control byte as its glyph.
TEST(Output, TheWebPageShowsTheConferenceNameAsAScreenDoes) {
  const Conference conference;
  const std::string output = conference.directory() / "top.html";
  std::vector<std::string> arguments = topArguments(conference, {"--format", "html"}, output);
  arguments[2] = std::string("@X0EBest") + '\x01' + "Board";
  ASSERT_EQ(runTop(arguments).exitCode, 0);
  const std::string page = readFile(output);
  EXPECT_NE(page.find("<title>Top 10 Posters: Best\u263ABoard</title>"), std::string::npos) << page;
  EXPECT_EQ(page.find("@X0E"), std::string::npos);
}

// Standard output as the list, closed at start: a failure, not a list
// written to the null device.
TEST(Output, ToAClosedStandardOutputFails) {
  const Conference conference;
  RunOptions options;
  options.closeStandardOutput = true;
  const RunResult result = runTop(topArguments(conference, {"--format", "csv"}, "-"), options);
  EXPECT_EQ(result.exitCode, 162);
  EXPECT_EQ(result.standardError.find("Ranking"), std::string::npos) << result.standardError;
  EXPECT_TRUE(conference.inputsUnchanged());
}

// A sparse users.cnf of zeros with a ranked user every thousandth record,
// each above the last, so that the kept ten change all the way through.
void makeSparseBoard(const Conference& conference, std::int64_t records) {
  testing_support::makeSparseFile(conference.conferenceUserFile(), records * 500);
  for (std::int64_t at = 0; at < records; at += 1000) {
    testing_support::writeBytesAt(conference.conferenceUserFile(), at * 500,
                                  fixtures::encodeRecord({"User " + std::to_string(at), "Town", 1, 2,
                                                          static_cast<std::int32_t>(at + 1)}));
  }
}

TEST(Memory, StaysFlatFrom10kTo1MRecordsAtCount10) {
#ifdef QUELLOX_SANITIZED
  GTEST_SKIP() << "AddressSanitizer's own bookkeeping grows with the work (about 1.3 MiB here)";
#endif
  constexpr long kToleranceKiB = 1024;
  std::vector<long> peaks;
  for (const std::int64_t records : {10'000, 1'000'000}) {
    const Conference conference;
    makeSparseBoard(conference, records);
    const RunResult result = runTop(topArguments(conference, {}, conference.directory() / "top.pcb"));
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
    EXPECT_NE(readFile(conference.directory() / "top.pcb").find("10 ranked of " + std::to_string(records) + " users"),
              std::string::npos);
    peaks.push_back(result.peakMemoryKiB);
  }
  EXPECT_LT(peaks[1] - peaks[0], kToleranceKiB) << peaks[0] << " KiB, then " << peaks[1] << " KiB";
}

TEST(RecordCount, PastWhatTheCountReachesIsRefusedWith215) {
  QUELLOX_NEEDS_MAN();
  const Conference conference;
  const std::string first = readFile(conference.conferenceUserFile());
  testing_support::makeSparseFile(conference.conferenceUserFile(), (std::int64_t{INT32_MAX} + 1) * 500);
  testing_support::writeBytesAt(conference.conferenceUserFile(), 0, first);
  const std::string output = conference.directory() / "top.pcb";
  writeFile(output, kOldOutput);
  const RunResult result = runTop(topArguments(conference, {}, output));
  EXPECT_EQ(result.exitCode, 215);
  EXPECT_EQ(result.standardOutput, testing_support::reportInText(topManual(), 215, CheckPlace::countUserFileRecords));
  EXPECT_EQ(readFile(output), kOldOutput);
}

}  // namespace
