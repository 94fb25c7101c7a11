// quellox-view --check on small fixtures, one for each trap of the scene's
// display files: the trap it names and the hosts that show the file
// otherwise, read from its JSON by Python's parser; its text, its exit
// codes, and the same report however the file arrives.
#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lagging_hosts.h"
#include "support/fifo_feed.h"
#include "support/needed_tool.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::runOptionsWith;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::kViewer;

const std::string kSauce = "SAUCE00" + std::string(121, ' ');
const std::string kFullRow(80, '=');

// The check's JSON as "trap,trap|host,host": the traps named, then the
// hosts that do not show the file as meant.
constexpr std::string_view kSummary = R"(import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
traps = [t['trap'] for t in report['traps']]
otherwise = [h['host'] for h in report['hosts'] if not h['as_meant']]
for h in report['hosts']:
    assert h['as_meant'] == (h['differing_cells'] == 0 and h['failure'] is None), h
    for d in h['differences']:
        assert d['row'] >= 1 and 1 <= d['column'] <= 80, d
print(','.join(traps) + '|' + ','.join(otherwise))
)";

RunResult check(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"--check"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return runProgram(kViewer, runOptionsWith(words));
}

// What a Python script prints of the check's JSON.
std::string readBack(std::string_view script, const std::string& json, const TempDir& dir) {
  const std::string path = dir / "check.json";
  testing_support::writeFile(path, json);
  RunOptions options = runOptionsWith({"-c", std::string(script), path});
  options.onBuildMachine = true;
  const RunResult read = runProgram(QUELLOX_PYTHON, options);
  EXPECT_EQ(read.exitCode, 0) << read.standardError << json;
  return read.standardOutput;
}

// The report's lines after its first line and its traps.
std::string hostLinesOf(const std::string& report) {
  const std::size_t hosts = report.find("\n  ", report.rfind("  trap: ") + 1);
  EXPECT_NE(hosts, std::string::npos) << report;
  return hosts == std::string::npos ? std::string() : report.substr(hosts + 1);
}

struct TrapCase {
  std::string name;
  std::string fileName;
  std::string bytes;
  std::vector<std::string> options;
  std::string summary;  // as kSummary prints it
  int exitCode = 1;
};

void PrintTo(const TrapCase& trapCase, std::ostream* out) { *out << trapCase.name; }

class Traps : public testing::TestWithParam<TrapCase> {};

TEST_P(Traps, AreNamedWithTheHostsThatShowTheFileOtherwise) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  const TempDir dir;
  const std::string file = dir / GetParam().fileName;
  testing_support::writeFile(file, GetParam().bytes);
  std::vector<std::string> arguments = GetParam().options;
  arguments.insert(arguments.end(), {"--format", "json", file});
  const RunResult run = check(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(readBack(kSummary, run.standardOutput, dir), GetParam().summary + "\n");
}

// Each fixture is checked on the hosts its trap matters to; a trap that no
// host named falls into leaves the exit code 0.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Traps,
    testing::Values(
        TrapCase{"LowercaseHex", "lower.pcb", "@X1fHi", {"--host", "synchronet", "--host", "libansilove"},
                 "lowercase-hex|libansilove"},
        TrapCase{"LoneAt", "mail.pcb", "sysop@board.example", {"--host", "synchronet", "--host", "libansilove"},
                 "lone-at|libansilove"},
        TrapCase{"SaveAndRestoreCodes", "save.pcb", "@X1F@X00a@X4Eb@XFFc",
                 {"--host", "synchronet", "--host", "libansilove"}, "save-or-restore-code|libansilove"},
        TrapCase{"ClearingWithoutHome", "clear.ans", "a\x1b[2J\x1b[5;5Hb\x1b[Hc\x1b[2Jd", {"--host", "synchronet"},
                 "clearing-without-home|", 0},
        TrapCase{"Byte26WithoutSauce", "end.pcb", "shown\x1anot shown", {"--host", "synchronet", "--host", "wwiv"},
                 "end-byte-without-sauce|synchronet"},
        TrapCase{"ColourNotSentAgainAfterANewline", "lines.asc", "|12|17red\r\nnext", {"--host", "talisman"},
                 "colour-across-newline|talisman"},
        TrapCase{"RowThatReliesOnTheLastColumnsWrap", "wide.pcb", kFullRow + "\r\nnext",
                 {"--host", "synchronet", "--host", "libansilove"}, "row-ends-in-last-column|synchronet"},
        TrapCase{"SauceAHostPrints", "art.ans", "\x1b[0mart\x1a" + kSauce, {"--host", "mystic", "--host", "enigma"},
                 "sauce-record|mystic"},
        TrapCase{"PipeCodesOfAHostsOwn", "name.asc", "Hello |UN, |12welcome", {"--from", "pipe", "--host", "mystic"},
                 "pipe-own-code|mystic"},
        TrapCase{"PipeCodesPastTheRange", "blink.asc", "|24|15bright", {"--from", "pipe", "--host", "mystic"},
                 "pipe-past-range|mystic"}),
    [](const testing::TestParamInfo<TrapCase>& info) { return info.param.name; });

TEST(RenderCheck, AFileEveryHostShowsAsMeantGivesExitCode0) {
  const TempDir dir;
  const std::string file = dir / "plain.ans";
  testing_support::writeFile(file, "\x1b[0;1;34mblue\x1b[0m\r\nplain\r\n");
  const RunResult run = check({file});
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(run.standardOutput, file + " (ansi):\n"
                                       "  synchronet (reads it as ansi): shows it as meant\n"
                                       "  mystic (reads it as ansi): shows it as meant\n"
                                       "  enigma (reads it as ansi): shows it as meant\n"
                                       "  wwiv (reads it as ansi): shows it as meant\n"
                                       "  talisman (reads it as ansi): shows it as meant\n"
                                       "  libansilove (reads it as ansi): shows it as meant\n");
}

struct HostsCase {
  std::string name;
  std::string fileName;
  std::string bytes;
  std::string hostLines;  // the report after its first line and its traps
  std::string json;       // as kHostsInJson prints it
  int exitCode;
};

void PrintTo(const HostsCase& hostsCase, std::ostream* out) { *out << hostsCase.name; }

// The check's JSON, a line for each judged host ("host|condition|format|
// as meant") and one for each host that does not read the dialect
// ("host|format|says").
constexpr std::string_view kHostsInJson = R"(import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
for h in report['hosts']:
    print('|'.join([h['host'], h['condition'] or '', h['format'], str(h['as_meant'])]))
for h in report['not_reading']:
    print('|'.join([h['host'], h['format'], h['says']]))
)";

class WithoutAHost : public testing::TestWithParam<HostsCase> {};

// Without --host, only the hosts that read the file's dialect are judged,
// each with what the sysop must turn on; a host that shows the file
// otherwise is pointed to its own export, and every other host gets one
// line that leaves the exit code alone.
TEST_P(WithoutAHost, JudgesTheHostsThatReadTheDialectAndNamesTheExportForTheOthers) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  const TempDir dir;
  const std::string file = dir / GetParam().fileName;
  testing_support::writeFile(file, GetParam().bytes);
  const RunResult run = check({file});
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.standardOutput;
  EXPECT_EQ(hostLinesOf(run.standardOutput), GetParam().hostLines);
  const RunResult json = check({"--format", "json", file});
  EXPECT_EQ(json.exitCode, GetParam().exitCode);
  EXPECT_EQ(readBack(kHostsInJson, json.standardOutput, dir), GetParam().json);
}

const std::string kPcbNotRead =
    "  mystic: does not read pcb files; --format mystic writes one that it does\n"
    "  enigma: does not read pcb files; --format ansi-utf8 writes one that it does\n"
    "  wwiv: does not read pcb files; --format wwiv writes one that it does\n"
    "  talisman: does not read pcb files; --format pipe writes one that it does\n";
const std::string kPcbNotReadInJson =
    "mystic|mystic|mystic: does not read pcb files; --format mystic writes one that it does\n"
    "enigma|ansi-utf8|enigma: does not read pcb files; --format ansi-utf8 writes one that it does\n"
    "wwiv|wwiv|wwiv: does not read pcb files; --format wwiv writes one that it does\n"
    "talisman|pipe|talisman: does not read pcb files; --format pipe writes one that it does\n";

INSTANTIATE_TEST_SUITE_P(
    Reports, WithoutAHost,
    testing::Values(
        HostsCase{"EveryHostThatReadsItShowsItAsMeant", "plain.pcb", "@X1Fblue@X07 grey\r\n",
                  "  synchronet, with @X codes turned on (reads it as pcb): shows it as meant\n"
                  "  libansilove (reads it as pcb): shows it as meant\n" +
                      kPcbNotRead,
                  "synchronet|with @X codes turned on|ctrla|True\nlibansilove||ansi|True\n" + kPcbNotReadInJson, 0},
        HostsCase{"AHostShowsOtherRows", "full.pcb", "@X1F" + kFullRow + "\r\nnext\r\n",
                  "  synchronet, with @X codes turned on (reads it as pcb): shows it otherwise, 8 cells differ, shows "
                  "2 rows where 3 are meant; --format ctrla writes one in its own codes\n"
                  "    row 2, column 1: meant ' ' light grey on black, shown 'n' white on blue\n"
                  "    row 3, column 1: meant 'n' white on blue, shown ' ' light grey on black\n"
                  "  libansilove (reads it as pcb): shows it as meant\n" +
                      kPcbNotRead,
                  "synchronet|with @X codes turned on|ctrla|False\nlibansilove||ansi|True\n" + kPcbNotReadInJson,
                  1},
        HostsCase{"AMysticFileOnTheHostsOfPipeCodes", "menu.asc", "|CL|12red\r\n",
                  "  synchronet, with pipe codes turned on (reads it as pipe): shows it otherwise, 6 cells differ; "
                  "--format ctrla writes one in its own codes\n"
                  "    row 1, column 1: meant 'r' light red on black, shown '|' light grey on black\n"
                  "  mystic (reads it as mystic): shows it as meant\n"
                  "  talisman (reads it as pipe): shows it otherwise, 6 cells differ; --format pipe writes one in "
                  "its own codes\n"
                  "    row 1, column 1: meant 'r' light red on black, shown '|' light grey on black\n"
                  "  enigma: does not read mystic files; --format ansi-utf8 writes one that it does\n"
                  "  wwiv: does not read mystic files; --format wwiv writes one that it does\n"
                  "  libansilove: does not read mystic files; --format ansi writes one that it does\n",
                  "synchronet|with pipe codes turned on|ctrla|False\nmystic||mystic|True\ntalisman||pipe|False\n"
                  "enigma|ansi-utf8|enigma: does not read mystic files; --format ansi-utf8 writes one that it does\n"
                  "wwiv|wwiv|wwiv: does not read mystic files; --format wwiv writes one that it does\n"
                  "libansilove|ansi|libansilove: does not read mystic files; --format ansi writes one that it "
                  "does\n",
                  1}),
    [](const testing::TestParamInfo<HostsCase>& info) { return info.param.name; });

TEST(RenderCheck, NamesTheFirstDifferenceOfEachRowAsMeantAndAsShown) {
  const TempDir dir;
  const std::string file = dir / "blink.pcb";
  testing_support::writeFile(file, "plain\r\n@X8CHot@X07 news\r\n");
  const RunResult run = check({"--host", "libansilove", file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, file + " (pcb):\n"
                                       "  libansilove (reads it as pcb): shows it otherwise, 3 cells differ; "
                                       "--format ansi writes one in its own codes\n"
                                       "    row 2, column 1: meant 'H' light red on black, blinking, shown 'H' "
                                       "light red on dark grey\n");
}

// Hosts that read a file's own dialect share its screen until the file
// puts to the test a rule they take otherwise: here after many chunks'
// worth of rows, in the reader's rules and in the screen's wrap.
TEST(RenderCheck, AHostThatSharedTheFilesScreenShowsItsOwnFromWhereTheFilePartsThem) {
  struct Case {
    std::string name;
    std::string lastRows;  // after 20 000 rows of white on blue
    std::string hostLines;
  };
  const std::vector<Case> cases{
      {"save code", "@X1Fab@X00cd\r\n",
       "  synchronet, with @X codes turned on (reads it as pcb): shows it as meant\n"
       "  libansilove (reads it as pcb): shows it otherwise, 2 cells differ; --format ansi writes one in its own "
       "codes\n"
       "    row 20001, column 3: meant 'c' white on blue, shown 'c' black on black\n"},
      {"lone at", "@X1Fmail sysop@board\r\n",
       "  synchronet, with @X codes turned on (reads it as pcb): shows it as meant\n"
       "  libansilove (reads it as pcb): shows it otherwise, 6 cells differ; --format ansi writes one in its own "
       "codes\n"
       "    row 20001, column 11: meant '@' white on blue, shown 'b' white on blue\n"},
      {"full row", "@X1F" + kFullRow + "\r\nnext\r\n",
       "  synchronet, with @X codes turned on (reads it as pcb): shows it otherwise, 8 cells differ, shows 20002 "
       "rows where 20003 are meant; --format ctrla writes one in its own codes\n"
       "    row 20002, column 1: meant ' ' light grey on black, shown 'n' white on blue\n"
       "    row 20003, column 1: meant 'n' white on blue, shown ' ' light grey on black\n"
       "  libansilove (reads it as pcb): shows it as meant\n"},
  };
  std::string rows;
  for (int row = 0; row < 20000; ++row) {
    rows += "@X1Frow " + std::to_string(row) + "\r\n";
  }
  const TempDir dir;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::string file = dir / "long.pcb";
    testing_support::writeFile(file, rows + each.lastRows);
    const RunResult run = check({"--host", "synchronet", "--host", "libansilove", file});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    const std::size_t hosts = run.standardOutput.find("  synchronet");
    ASSERT_NE(hosts, std::string::npos) << run.standardOutput;
    EXPECT_EQ(run.standardOutput.substr(hosts), each.hostLines);
  }
}

// The hosts' screens read on threads of their own; a process that may start
// none reads them all on its one thread, and finds the same, in a file of
// several chunks where hosts share the file's screen, part from it, and
// run ahead of it by thousands of rows.
TEST(RenderCheck, AProcessThatMayStartNoThreadFindsTheSame) {
  // 75 columns as meant; a host that shows @X as text wraps them in two.
  std::string rows;
  for (int row = 10000; row < 40000; ++row) {
    rows += "@X1Frow " + std::to_string(row) + " " + std::string(60, '=') + "@X0E|07ab\r\n";
  }
  const TempDir dir;
  const std::string file = dir / "long.pcb";
  testing_support::writeFile(file, rows + "@X1Fab@X00cd\r\n" + rows);
  const RunResult threaded = check({"--format", "json", file});
  RunOptions options = runOptionsWith({"--check", "--format", "json", file});
  options.unprivileged = true;
  options.processesLimit = 1;
  // A sanitized build's leak check at the end needs a thread, which the
  // limit refuses.
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  const RunResult alone = runProgram(kViewer, options);
  EXPECT_EQ(threaded.exitCode, 1) << threaded.standardError;
  EXPECT_EQ(alone.exitCode, threaded.exitCode) << alone.standardError;
  EXPECT_EQ(alone.standardError, "");
  EXPECT_EQ(alone.standardOutput, threaded.standardOutput);
}

struct ArrivalCase {
  std::string name;
  std::string fileName;
  std::string bytes;
};

void PrintTo(const ArrivalCase& arrival, std::ostream* out) { *out << arrival.name; }

class ChecksOfAFile : public testing::TestWithParam<ArrivalCase> {};

// A disk hands the file over 64 KiB at a time, a pipe as few bytes as each
// write gives: the reports are the same, byte for byte, as text and JSON.
TEST_P(ChecksOfAFile, FindTheSameFromADiskAndThroughAPipeInSmallWrites) {
  constexpr std::size_t kWriteSize = 1000;
  const std::string& name = GetParam().fileName;
  const auto checkIn = [&](const TempDir& dir, const std::string& format) {
    RunOptions options = runOptionsWith({"--check", "--format", format, name});
    options.workingDirectory = dir.path();
    return runProgram(kViewer, options);
  };
  for (const std::string format : {"text", "json"}) {
    SCOPED_TRACE(format);
    const TempDir disk;
    testing_support::writeFile(disk / name, GetParam().bytes);
    const RunResult fromDisk = checkIn(disk, format);
    const TempDir pipe;
    RunResult throughPipe;
    {
      const testing_support::FifoFeed feed(pipe / name, GetParam().bytes, kWriteSize);
      throughPipe = checkIn(pipe, format);
    }
    EXPECT_EQ(fromDisk.standardError, "");
    EXPECT_EQ(throughPipe.standardError, "");
    EXPECT_EQ(throughPipe.exitCode, fromDisk.exitCode);
    EXPECT_EQ(throughPipe.standardOutput, fromDisk.standardOutput);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChecksOfAFile,
    testing::Values(
        // Hosts far ahead of and behind the file's own screen.
        ArrivalCase{"HostsThatLag", "long.pcb", testing_support::fileTheHostsLagBehindAndAhead()},
        // The first character of more than one byte comes after the first
        // write: the dialect is told from more than that.
        ArrivalCase{"Utf8AfterTheFirstWrite", "late.ans",
                    [] {
                      std::string rows;
                      for (int row = 0; row < 30; ++row) {
                        rows += std::string(60, 'x') + "\r\n";
                      }
                      return rows + "\x1b[1;33m\u2550\u2550\u2550\x1b[0m\r\n";
                    }()}),
    [](const testing::TestParamInfo<ArrivalCase>& info) { return info.param.name; });

TEST(RenderCheck, AMistakeInTheCommandLineGivesExitCode2) {
  const TempDir dir;
  const std::string file = dir / "a.pcb";
  testing_support::writeFile(file, "a");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--host", "pcboard", file}, {"--client", "vt100", file}, {"-j", "0", file},
        {"-j", "two", file}, {"--format", "html", file}, {"--from", "atari", file}, {"-o", dir / "out", file}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult run = check(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find("quellox-view: "), std::string::npos);
  }
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--host", "mystic", file},
                                                    {"--client", "xterm", file}, {"-j", "2", file}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(runProgram(kViewer, runOptionsWith(arguments)).exitCode, 2);
  }
}

// The dialect follows the extension, then the bytes; --from overrides both.
TEST(RenderCheck, TheFilesDialectIsNamedByTheOptionTheExtensionOrTheBytes) {
  const TempDir dir;
  const auto dialectOf = [&](const std::string& name, const std::string& bytes,
                             std::vector<std::string> arguments = {}) {
    const std::string file = dir / name;
    testing_support::writeFile(file, bytes);
    arguments.insert(arguments.end(), {"--host", "libansilove", file});
    const RunResult run = check(arguments);
    const std::size_t open = run.standardOutput.find(" (");
    return run.standardOutput.substr(open + 2, run.standardOutput.find("):") - open - 2);
  };
  EXPECT_EQ(dialectOf("a.ans", "plain"), "ansi");
  EXPECT_EQ(dialectOf("a.ans", "\x1b[1m═"), "ansi-utf8");
  EXPECT_EQ(dialectOf("a.avt", "plain"), "avatar");
  EXPECT_EQ(dialectOf("a.bbs", "@1F@wildcat"), "wildcat");
  EXPECT_EQ(dialectOf("a.bbs", "@X1Fpcboard"), "pcb");
  EXPECT_EQ(dialectOf("a.msg", "\x01Rred"), "ctrla");
  EXPECT_EQ(dialectOf("a.msg", "|12red"), "wwiv");
  EXPECT_EQ(dialectOf("a.asc", "|12red"), "pipe");
  // Of pipe and Mystic's pipe, the one that leaves fewer codes as text.
  EXPECT_EQ(dialectOf("a.asc", "|CL|12red"), "mystic");
  EXPECT_EQ(dialectOf("a.asc", "|CL|12red |24blink |25too"), "pipe");
  EXPECT_EQ(dialectOf("a.asc", "|CL|12red |UN |24blink"), "mystic");
  EXPECT_EQ(dialectOf("bulletin", "\x1b[1mbold"), "ansi");
  EXPECT_EQ(dialectOf("bulletin", "@X1Fblue"), "pcb");
  EXPECT_EQ(dialectOf("bulletin", "plain"), "pcb");
  EXPECT_EQ(dialectOf("a.ans", "plain", {"--from", "mystic"}), "mystic");
}

// Several files: one report each, in the files' order however many are
// checked at once; one that cannot be read is told in its place and the
// others are still checked; the exit status covers them all.
struct FilesCase {
  std::string name;
  std::vector<std::string> files;  // "" stands for a file that is not there
  std::string json;                // as kFilesInJson prints it
  int exitCode;
};

void PrintTo(const FilesCase& filesCase, std::ostream* out) { *out << filesCase.name; }

// The check's JSON of several files, one line for each: "file|as meant"
// (every judged host), or "file|error".
constexpr std::string_view kFilesInJson = R"(import json, os, sys
items = json.load(open(sys.argv[1], encoding='utf-8'))
assert isinstance(items, list), items
for item in items:
    name = os.path.basename(item['file'])
    if 'error' in item:
        print(name + '|error')
    else:
        print(name + '|' + str(all(h['as_meant'] for h in item['hosts'])))
)";

class ManyFiles : public testing::TestWithParam<FilesCase> {};

TEST_P(ManyFiles, AreReportedInTheirOrderHoweverManyAreCheckedAtOnce) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  const TempDir dir;
  const std::map<std::string, std::string> fixtures{
      {"plain.ans", "\x1b[0;1;34mblue\x1b[0m\r\nplain\r\n"},
      {"plain.pcb", "@X1Fblue@X07 grey\r\n"},
      {"blink.pcb", "plain\r\n@X8CHot@X07 news\r\n"},
  };
  std::vector<std::string> paths;
  for (const std::string& name : GetParam().files) {
    paths.push_back(dir / (name.empty() ? "missing.pcb" : name));
    if (!name.empty()) {
      testing_support::writeFile(paths.back(), fixtures.at(name));
    }
  }
  const auto checkWith = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    return check(arguments);
  };
  const RunResult oneAtATime = checkWith({});
  EXPECT_EQ(oneAtATime.exitCode, GetParam().exitCode) << oneAtATime.standardError;
  // Each file's report is the one it gets alone.
  std::string reports;
  for (const std::string& path : paths) {
    reports += check({path}).standardOutput;
  }
  EXPECT_EQ(oneAtATime.standardOutput, reports);
  const bool missing = std::ranges::find(GetParam().files, "") != GetParam().files.end();
  EXPECT_EQ(oneAtATime.standardError.find(dir / "missing.pcb") != std::string::npos, missing)
      << oneAtATime.standardError;
  const RunResult atOnce = checkWith({"-j", "3"});
  EXPECT_EQ(atOnce.exitCode, oneAtATime.exitCode);
  EXPECT_EQ(atOnce.standardOutput, oneAtATime.standardOutput);
  EXPECT_EQ(atOnce.standardError, oneAtATime.standardError);
  const RunResult json = checkWith({"-j", "3", "--format", "json"});
  EXPECT_EQ(json.exitCode, GetParam().exitCode);
  EXPECT_EQ(readBack(kFilesInJson, json.standardOutput, dir), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, ManyFiles,
    testing::Values(FilesCase{"EveryFileAsMeant", {"plain.ans", "plain.pcb"}, "plain.ans|True\nplain.pcb|True\n", 0},
                    FilesCase{"OneShownOtherwise",
                              {"plain.pcb", "blink.pcb", "plain.ans", "plain.pcb"},
                              "plain.pcb|True\nblink.pcb|False\nplain.ans|True\nplain.pcb|True\n",
                              1},
                    FilesCase{"OneThatCannotBeRead",
                              {"plain.ans", "", "plain.pcb"},
                              "plain.ans|True\nmissing.pcb|error\nplain.pcb|True\n",
                              1}),
    [](const testing::TestParamInfo<FilesCase>& info) { return info.param.name; });

// Files checked at once on threads; a process that may start none checks
// them all on its one thread, with the same reports.
TEST(RenderCheck, ManyFilesAtOnceWhereNoThreadMayStartFindTheSame) {
  const TempDir dir;
  std::vector<std::string> words{"--check", "-j", "4"};
  for (int file = 0; file < 6; ++file) {
    words.push_back(dir / (std::to_string(file) + ".pcb"));
    testing_support::writeFile(words.back(), "@X1" + std::string(1, "0123456789ABCDEF"[file]) + "row\r\n@X8Fx\r\n");
  }
  const RunResult threaded = runProgram(kViewer, runOptionsWith(words));
  RunOptions options = runOptionsWith(words);
  options.unprivileged = true;
  options.processesLimit = 1;
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  const RunResult alone = runProgram(kViewer, options);
  // Bit 7 is a bright background on libansilove.
  EXPECT_EQ(threaded.exitCode, 1) << threaded.standardError;
  EXPECT_EQ(alone.exitCode, threaded.exitCode) << alone.standardError;
  EXPECT_EQ(alone.standardError, "");
  EXPECT_EQ(alone.standardOutput, threaded.standardOutput);
}

// A SAUCE record at the end of character art, `columns` wide, its flags.
std::string sauceRecord(int columns, char flags) {
  std::string record = "\x1aSAUCE00" + std::string(35 + 20 + 20, ' ') + "20270104" + std::string(4, '\0');
  record += "\x01\x01";  // character art, ANSI
  record += static_cast<char>(columns & 0xFF);
  record += static_cast<char>(columns >> 8);
  record += std::string("\x19\0", 2) + std::string(4, '\0');  // 25 rows
  record += '\0';
  record += flags;
  return record + "IBM VGA" + std::string(15, '\0');
}

struct ClientCase {
  std::string name;
  std::string fileName;
  std::string bytes;
  std::vector<std::string> options;
  std::string hostLines;  // the report after its first line and its traps
  std::string json;       // as kClientsInJson prints it
};

void PrintTo(const ClientCase& clientCase, std::ostream* out) { *out << clientCase.name; }

// A line for each host and terminal: "host|terminal|as meant|rows shown|
// SAUCE columns".
constexpr std::string_view kClientsInJson = R"(import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
for h in report['hosts']:
    print('|'.join(str(v) for v in [h['host'], h['terminal'], h['as_meant'], h['rows_shown'], h['sauce_columns']]))
)";

class Clients : public testing::TestWithParam<ClientCase> {};

// Each host as it sends the file to each caller's terminal named, which
// draws it by its own rules: its wrap, its bright backgrounds, its
// character set, its width.
TEST_P(Clients, ShowTheFileAsEachHostSendsIt) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  const TempDir dir;
  const std::string file = dir / GetParam().fileName;
  testing_support::writeFile(file, GetParam().bytes);
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back(file);
  const RunResult run = check(arguments);
  EXPECT_EQ(run.exitCode, 1) << run.standardError;
  EXPECT_EQ(hostLinesOf(run.standardOutput), GetParam().hostLines);
  arguments.insert(arguments.begin(), {"--format", "json"});
  const RunResult json = check(arguments);
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_EQ(readBack(kClientsInJson, json.standardOutput, dir), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Clients,
    testing::Values(
        // Wrapped at once, the full row leaves an empty row after it, as
        // the file means; held, it does not.
        ClientCase{"AFullRowThenALineEnd", "wide.ans", kFullRow + "\r\nnext\r\n",
                   {"--host", "synchronet", "--client", "syncterm", "--client", "xterm"},
                   "  synchronet, to syncterm (reads it as ansi): shows it as meant\n"
                   "  synchronet, to xterm (reads it as ansi): shows it otherwise, 8 cells differ, shows 2 rows "
                   "where 3 are meant; --format ctrla writes one in its own codes\n"
                   "    row 2, column 1: meant ' ' light grey on black, shown 'n' light grey on black\n"
                   "    row 3, column 1: meant 'n' light grey on black, shown ' ' light grey on black\n",
                   "synchronet|syncterm|True|3|None\nsynchronet|xterm|False|2|None\n"},
        ClientCase{"IceColoursTurnedOnByTheFile", "ice.ans", "\x1b[?33h\x1b[5;44mX\x1b[0m\r\n",
                   {"--host", "enigma", "--client", "syncterm", "--client", "ftelnet"},
                   "  enigma, to syncterm (reads it as ansi): shows it as meant\n"
                   "  enigma, to ftelnet (reads it as ansi): shows it otherwise, 1 cell differs; --format "
                   "ansi-utf8 writes one in its own codes\n"
                   "    row 1, column 1: meant 'X' light grey on light blue, shown 'X' light grey on blue, "
                   "blinking\n",
                   "enigma|syncterm|True|1|None\nenigma|ftelnet|False|1|None\n"},
        ClientCase{"IceColoursBySaucesFlag", "flag.ans", "\x1b[5;44mX\x1b[0m\r\n" + sauceRecord(80, 1),
                   {"--host", "enigma", "--client", "syncterm", "--client", "xterm"},
                   "  enigma, to syncterm (reads it as ansi): shows it as meant\n"
                   "  enigma, to xterm (reads it as ansi): shows it otherwise, 1 cell differs; --format "
                   "ansi-utf8 writes one in its own codes\n"
                   "    row 1, column 1: meant 'X' light grey on light blue, shown 'X' light grey on blue, "
                   "blinking\n",
                   "enigma|syncterm|True|1|None\nenigma|xterm|False|1|None\n"},
        // ╔═╗ in code page 437: no UTF-8 at all.
        ClientCase{"CodePage437OnAUtf8Terminal", "box.ans", "\x1b[1;33m\xc9\xcd\xbb\x1b[0m\r\n",
                   {"--host", "synchronet", "--client", "xterm", "--client", "utf8"},
                   "  synchronet, to xterm (reads it as ansi): shows it as meant\n"
                   "  synchronet, to utf8 (reads it as ansi): shows it otherwise, 3 cells differ; --format ctrla "
                   "writes one in its own codes\n"
                   "    row 1, column 1: meant '\u2554' yellow on black, shown '?' yellow on black\n",
                   "synchronet|xterm|True|1|None\nsynchronet|utf8|False|1|None\n"},
        // The same glyphs in UTF-8, three bytes each.
        ClientCase{"Utf8OnACodePage437Terminal", "box.ans", "\x1b[1;33m\u2554\u2550\u2557\x1b[0m\r\n",
                   {"--host", "synchronet", "--client", "utf8", "--client", "syncterm"},
                   "  synchronet, to utf8 (reads it as ansi-utf8): shows it as meant\n"
                   "  synchronet, to syncterm (reads it as ansi): shows it otherwise, 9 cells differ; --format "
                   "ctrla writes one in its own codes\n"
                   "    row 1, column 1: meant '\u2554' yellow on black, shown '\u0393' yellow on black\n",
                   "synchronet|utf8|True|1|None\nsynchronet|syncterm|False|1|None\n"},
        ClientCase{"ASauceWidthWiderThanTheTerminal", "wide.ans", "\x1b[1mwide art\x1b[0m\r\n" + sauceRecord(132, 0),
                   {"--host", "synchronet", "--client", "xterm"},
                   "  synchronet, to xterm (reads it as ansi): shows it otherwise, the SAUCE record gives 132 "
                   "columns, xterm has 80; --format ctrla writes one in its own codes\n",
                   "synchronet|xterm|False|1|132\n"}),
    [](const testing::TestParamInfo<ClientCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A file of about `megabytes` in @X, or in ANSI with the cursor sent back
// up the page on every few lines.
void writeLargeFile(const std::string& path, int megabytes, bool ansi) {
  std::string part;
  for (int line = 0; line < 1000; ++line) {
    if (ansi) {
      part += "\x1b[1;3" + std::to_string(line % 8) + "mline " + std::to_string(line) + " of a long file\r\n";
      if (line % 7 == 6) {
        part += "\x1b[5A\x1b[10Cback\x1b[5B\r";
      }
    } else {
      part += "@X0" + std::string(1, "0123456789ABCDEF"[line % 16]) + "line " + std::to_string(line) +
              " of a long file, sysop@board\r\n";
    }
  }
  // Written a part at a time: a file held whole here would raise this
  // process's memory, which the viewer started from it inherits as its peak.
  std::ofstream file(path, std::ios::binary);
  for (std::size_t written = 0; written < static_cast<std::size_t>(megabytes) * 1024 * 1024;
       written += part.size()) {
    file.write(part.data(), static_cast<std::streamsize>(part.size()));
  }
}

TEST(RenderCheck, PeakMemoryStaysFlatWhateverTheFilesSize) {
  constexpr int kSmallMegabytes = 2;
  constexpr int kLargeMegabytes = 16;
  constexpr long kToleranceKiB = 4 * 1024;
  const TempDir dir;
  for (const bool ansi : {false, true}) {
    SCOPED_TRACE(ansi ? "ansi" : "pcb");
    const std::string extension = ansi ? ".ans" : ".pcb";
    std::vector<long> peaks;
    for (const int megabytes : {kSmallMegabytes, kLargeMegabytes}) {
      const std::string file = dir / (std::to_string(megabytes) + extension);
      writeLargeFile(file, megabytes, ansi);
      const RunResult run = check({file});
      EXPECT_LE(run.exitCode, 1) << run.standardError;
      EXPECT_EQ(run.standardError, "");
      peaks.push_back(run.peakMemoryKiB);
    }
    EXPECT_LT(peaks[1] - peaks[0], kToleranceKiB) << peaks[0] << " KiB, then " << peaks[1] << " KiB";
  }
}

}  // namespace
