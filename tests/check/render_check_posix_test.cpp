// quellox-view --check on small fixtures, one for each trap of the scene's
// display files: the trap it names and the hosts that show the file
// otherwise, read from its JSON by Python's parser; its text, its exit
// codes, and the same report however the file arrives.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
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

std::string summaryOf(const std::string& json, const TempDir& dir) {
  const std::string path = dir / "check.json";
  testing_support::writeFile(path, json);
  RunOptions options = runOptionsWith({"-c", std::string(kSummary), path});
  options.onBuildMachine = true;
  const RunResult read = runProgram(QUELLOX_PYTHON, options);
  EXPECT_EQ(read.exitCode, 0) << read.standardError << json;
  return read.standardOutput;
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
  EXPECT_EQ(summaryOf(run.standardOutput, dir), GetParam().summary + "\n");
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
  const std::size_t hosts = run.standardOutput.find("\n  ", run.standardOutput.rfind("  trap: ") + 1);
  ASSERT_NE(hosts, std::string::npos) << run.standardOutput;
  EXPECT_EQ(run.standardOutput.substr(hosts + 1), GetParam().hostLines);
  const RunResult json = check({"--format", "json", file});
  EXPECT_EQ(json.exitCode, GetParam().exitCode);
  std::string path = dir / "check.json";
  testing_support::writeFile(path, json.standardOutput);
  RunOptions options = runOptionsWith({"-c", std::string(kHostsInJson), path});
  options.onBuildMachine = true;
  const RunResult read = runProgram(QUELLOX_PYTHON, options);
  EXPECT_EQ(read.exitCode, 0) << read.standardError << json.standardOutput;
  EXPECT_EQ(read.standardOutput, GetParam().json);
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
