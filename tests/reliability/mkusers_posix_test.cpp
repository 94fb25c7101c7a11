// mkusers builds the fixtures that every other test trusts: a field that
// does not fit its room in the record must stop it, not spill into the next;
// a character that code page 437 cannot show must stop it, not come out as
// other characters; and a stopped run writes nothing.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::runOptionsWith;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr std::size_t kLocationOffset = 31;

struct SourceCase {
  std::string name;
  std::string secondLine;  // after a good first line
  std::string complaint;   // empty: accepted
};

void PrintTo(const SourceCase& source, std::ostream* out) { *out << source.name; }

class MkusersSource : public testing::TestWithParam<SourceCase> {};

TEST_P(MkusersSource, IsRefusedWhenAFieldDoesNotFitItsRoom) {
  const SourceCase& source = GetParam();
  const TempDir directory;
  const std::string sourceFile = directory / "users.txt";
  testing_support::writeFile(sourceFile, "# users\nSysop | Anytown | 1 | 2 | 3\n" + source.secondLine + "\n");
  RunOptions options;
  options.arguments = {sourceFile, directory.path(), directory.path()};
  const RunResult result = testing_support::runProgram(testing_support::kMkusers, options);
  if (source.complaint.empty()) {
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(fileExists(directory / "users.cnf"));
    return;
  }
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("line 3: " + source.complaint), std::string::npos) << result.standardError;
  EXPECT_FALSE(fileExists(directory / "users.cnf"));
  EXPECT_FALSE(fileExists(directory / "users.dat"));
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MkusersSource,
    testing::Values(SourceCase{"NameOf30", std::string(30, 'n') + " | x | 1 | 2 | 3", ""},
                    SourceCase{"NameOf31", std::string(31, 'n') + " | x | 1 | 2 | 3", "name longer than its 30"},
                    SourceCase{"LocationOf67", "x | " + std::string(67, 'l') + " | 1 | 2 | 3", ""},
                    SourceCase{"LocationOf68", "x | " + std::string(68, 'l') + " | 1 | 2 | 3",
                               "location longer than its 67"},
                    SourceCase{"EscapedBytesCountOnce", "x | " + std::string(66, 'l') + "\\x41 | 1 | 2 | 3", ""},
                    // Two bytes of UTF-8 each, one character of the record.
                    SourceCase{"Utf8NameOf30", repeated("ä", 30) + " | x | 1 | 2 | 3", ""},
                    SourceCase{"Utf8NameOf31", repeated("ä", 31) + " | x | 1 | 2 | 3", "name longer than its 30"},
                    SourceCase{"NumberTooBig", "x | y | 2147483648 | 2 | 3", "not a 32-bit number"}),
    [](const auto& info) { return info.param.name; });

// A conference's directory: the source, conf/ and data/.
struct Place {
  TempDir directory;
  std::string source = directory / "users.txt";
  std::string conf = directory / "conf";
  std::string data = directory / "data";
  Place() {
    testing_support::makeDirectory(conf);
    testing_support::makeDirectory(data);
  }
  RunResult mkusers(std::string_view sourceText, const std::vector<std::string>& options = {}) const {
    writeFile(source, sourceText);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {source, conf, data});
    return runProgram(testing_support::kMkusers, runOptionsWith(arguments));
  }
  std::string firstRecordText(std::size_t offset) const {
    const std::string record = readFile(conf + "/users.cnf").substr(0, 500);
    return record.substr(offset + 1, static_cast<unsigned char>(record[offset]));
  }
};

// A name typed in UTF-8 on Linux reaches the bulletin as the code page 437
// bytes a caller's screen shows, and the web page shows it as typed.
TEST(Mkusers, TurnsUtf8IntoTheCodePage437BytesThatShowIt) {
  const Place place;
  const RunResult made = place.mkusers("# Finnish\nJyväskylä | Kahvila ☺ ½ ░ | 1 | 2 | 3\n");
  ASSERT_EQ(made.exitCode, 0) << made.standardError;
  EXPECT_EQ(place.firstRecordText(0), "Jyv\x84skyl\x84");
  EXPECT_EQ(place.firstRecordText(kLocationOffset), "Kahvila \x01 \xab \xb0");
  EXPECT_EQ(readFile(place.data + "/users.dat"), std::string(1000, '\0'));

  const std::string bulletin = place.directory / "bull.pcb";
  const RunResult written =
      runProgram(testing_support::kQuellox, runOptionsWith({"c", place.conf, place.data, bulletin}));
  ASSERT_EQ(written.exitCode, 0) << written.standardOutput;
  EXPECT_NE(readFile(bulletin).find("Jyv\x84skyl\x84"), std::string::npos);
  const std::string page = place.directory / "bull.html";
  const RunResult exported =
      runProgram(testing_support::kViewer, runOptionsWith({"--format", "html", "-o", page, bulletin}));
  ASSERT_EQ(exported.exitCode, 0) << exported.standardError;
  EXPECT_NE(readFile(page).find("Jyväskylä         Kahvila ☺ ½ ░"), std::string::npos);
}

// Every file below the directory with its bytes, and every directory.
std::map<std::string, std::string> treeOf(const std::string& directory) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = std::filesystem::relative(entry.path(), directory).string();
    tree[name] = entry.is_regular_file() ? readFile(entry.path().string()) : "(directory)";
  }
  return tree;
}

struct RefusedCase {
  std::string name;
  std::string line;                     // the second user's
  std::vector<std::string> complaints;  // each whole message after the source's name
};

void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.name; }

class MkusersRefuses : public testing::TestWithParam<RefusedCase> {};

// The column counts characters from 1, blanks before the name included, as
// an editor shows them; the earlier users and the old files stay unwritten.
TEST_P(MkusersRefuses, ACharacterWithItsLineAndColumnAndWritesNothing) {
  const RefusedCase& refused = GetParam();
  const Place place;
  writeFile(place.conf + "/users.cnf", "old conference");
  writeFile(place.data + "/users.dat", "old users");
  const std::string sourceText = "# users\nSysop | Anytown | 1 | 2 | 3\n" + refused.line + "\n";
  writeFile(place.source, sourceText);
  const auto before = treeOf(place.directory.path());
  const RunResult result = place.mkusers(sourceText);
  EXPECT_EQ(result.exitCode, 1);
  std::string expected;
  for (const std::string& complaint : refused.complaints) {
    expected += "mkusers: " + place.source + ": " + complaint + "\n";
  }
  EXPECT_EQ(result.standardError, expected);
  EXPECT_EQ(treeOf(place.directory.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, MkusersRefuses,
    testing::Values(
        RefusedCase{"NotInCodePage437", "Jyväskylä | Łódź | 1 | 2 | 3",
                    {"line 3, column 13: U+0141 \"Ł\" has no code page 437 byte that shows it",
                     "line 3, column 16: U+017A \"ź\" has no code page 437 byte that shows it"}},
        RefusedCase{"AfterLeadingBlanks", "  €uro | x | 1 | 2 | 3",
                    {"line 3, column 3: U+20AC \"€\" has no code page 437 byte that shows it"}},
        // Byte 7 would ring the bell where the caller expects the bullet.
        RefusedCase{"AGlyphWhoseByteActs", "a•b | x | 1 | 2 | 3",
                    {"line 3, column 2: U+2022 \"•\" has no code page 437 byte that shows it"}},
        RefusedCase{"AControlCharacter", "a\x1b[2Jb | x | 1 | 2 | 3",
                    {"line 3, column 2: U+001B \"\\033\" has no code page 437 byte that shows it"}},
        RefusedCase{"Latin1", "K\xe4yttaja | x | 1 | 2 | 3",
                    {"line 3, column 2: byte E4 is not UTF-8 (a source in code page 437 takes --cp437)"}},
        RefusedCase{"CodePage437", "x | Jyv\x84skyl\x84 | 1 | 2 | 3",
                    {"line 3, column 8: byte 84 is not UTF-8 (a source in code page 437 takes --cp437)",
                     "line 3, column 13: byte 84 is not UTF-8 (a source in code page 437 takes --cp437)"}}),
    [](const auto& info) { return info.param.name; });

// Every refused character of the source is named in one run, in the
// source's order, so that a Polish name is fixed at once: up to 20, then
// how many more. Nothing is written.
TEST(Mkusers, NamesEveryRefusedCharacterOfTheSourceAtOnce) {
  const Place place;
  writeFile(place.conf + "/users.cnf", "old conference");
  writeFile(place.data + "/users.dat", "old users");
  const std::string polishSource =
      "Sysop | Anytown | 1 | 2 | 3\nŁukasz Wąś | Łódź | 1 | 2 | 3\nJä | Oulu | 1 | 2 | 3\n€ | x | 1 | 2 | 3\n";
  writeFile(place.source, polishSource);
  const auto before = treeOf(place.directory.path());
  const RunResult polish = place.mkusers(polishSource);
  const std::string prefix = "mkusers: " + place.source + ": line ";
  EXPECT_EQ(polish.exitCode, 1);
  EXPECT_EQ(polish.standardError, prefix + "2, column 1: U+0141 \"Ł\" has no code page 437 byte that shows it\n" +
                                      prefix + "2, column 9: U+0105 \"ą\" has no code page 437 byte that shows it\n" +
                                      prefix + "2, column 10: U+015B \"ś\" has no code page 437 byte that shows it\n" +
                                      prefix + "2, column 14: U+0141 \"Ł\" has no code page 437 byte that shows it\n" +
                                      prefix + "2, column 17: U+017A \"ź\" has no code page 437 byte that shows it\n" +
                                      prefix + "4, column 1: U+20AC \"€\" has no code page 437 byte that shows it\n");
  EXPECT_EQ(treeOf(place.directory.path()), before);

  // 25 on one line, then a line that ends the reading, named last.
  std::string euros;
  for (int i = 0; i < 25; ++i) {
    euros += "€";
  }
  const RunResult many = place.mkusers(euros + " | x | 1 | 2 | 3\nno bars\n");
  EXPECT_EQ(many.exitCode, 1);
  std::string expected;
  for (int column = 1; column <= 20; ++column) {
    expected += prefix + "1, column " + std::to_string(column) +
                ": U+20AC \"€\" has no code page 437 byte that shows it\n";
  }
  expected += "mkusers: " + place.source + ": 5 more characters refused, not named here\n" + prefix +
              "2: expected 5 fields separated by '|': no bars\n";
  EXPECT_EQ(many.standardError, expected);
  EXPECT_EQ(readFile(place.conf + "/users.cnf"), "old conference");
  EXPECT_EQ(readFile(place.data + "/users.dat"), "old users");
}

// A source in code page 437 goes in byte for byte, where UTF-8 is refused
// above; a source saved by a Windows editor (a byte order mark, CR LF) reads
// as one saved on Linux.
TEST(Mkusers, ReadsCodePage437WithItsOptionAndUtf8AsWindowsSavesIt) {
  const Place place;
  const RunResult raw = place.mkusers("J\x84 | \x80\xe1\x01 | 1 | 2 | 3\n", {"--cp437"});
  ASSERT_EQ(raw.exitCode, 0) << raw.standardError;
  EXPECT_EQ(place.firstRecordText(0), "J\x84");
  EXPECT_EQ(place.firstRecordText(kLocationOffset), "\x80\xe1\x01");
  const std::string fromLinux = readFile(place.conf + "/users.cnf");
  const RunResult windows = place.mkusers("\xEF\xBB\xBF# users\r\nJä\t| Çß☺ | 1 | 2 | 3\r\n");
  ASSERT_EQ(windows.exitCode, 0) << windows.standardError;
  EXPECT_EQ(readFile(place.conf + "/users.cnf"), fromLinux);
}

TEST(Mkusers, HelpNamesTheCodePage437OptionAndAMistakeGivesTheUsage) {
  const RunResult help = runProgram(testing_support::kMkusers, runOptionsWith({"--help"}));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.standardOutput.find("--cp437"), std::string::npos) << help.standardOutput;
  EXPECT_NE(help.standardOutput.find("column in\ncharacters"), std::string::npos) << help.standardOutput;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"users.txt", "conf"}, {"--utf8", "users.txt", "conf", "data"}}) {
    const RunResult mistake = runProgram(testing_support::kMkusers, runOptionsWith(arguments));
    EXPECT_EQ(mistake.exitCode, 2);
    EXPECT_NE(mistake.standardError.find("\nusage: mkusers [--cp437] SOURCE CONFDIR DATADIR\n"), std::string::npos)
        << mistake.standardError;
  }
}

}  // namespace

// A data directory that cannot take users.dat stops the run before either
// file is written: the conference keeps its old users.cnf, and no new
// file is left beside it.
TEST(Mkusers, ADataDirectoryThatCannotTakeItsFileLeavesTheConferenceAsItWas) {
  const Place place;
  writeFile(place.conf + "/users.cnf", "old conference");
  writeFile(place.source, "Sysop | Anytown | 1 | 2 | 3\n");
  std::filesystem::remove(place.data);
  const auto before = treeOf(place.directory.path());
  const RunResult result =
      runProgram(testing_support::kMkusers, runOptionsWith({place.source, place.conf, place.data}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "mkusers: " + place.data + "/users.dat: No such file or directory\n");
  EXPECT_EQ(treeOf(place.directory.path()), before);
}

// The source is never written over, by whatever name the output reaches it.
TEST(Mkusers, RefusesToWriteOverItsSource) {
  const Place place;
  const std::string source = place.conf + "/users.cnf";
  writeFile(source, "Sysop | Anytown | 1 | 2 | 3\n");
  const auto before = treeOf(place.directory.path());
  const RunResult result = runProgram(testing_support::kMkusers, runOptionsWith({source, place.conf, place.data}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "mkusers: " + source + ": input file is output file\n");
  EXPECT_EQ(treeOf(place.directory.path()), before);
}
