// A mistake in the configuration is refused before anything is written,
// naming the file, the line and the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "night_board.h"
#include "support/temp_dir.h"

namespace {

using testing_support::namesIn;
using testing_support::NightBoard;
using testing_support::writeFile;

struct MistakeCase {
  const char* what;
  // The configuration, with CONF, DATA and OUT standing for the
  // conference's directories and the outputs' directory.
  const char* text;
  int line;
  const char* key;
  const char* words;
};

void PrintTo(const MistakeCase& mistake, std::ostream* out) { *out << mistake.what; }

std::string replaced(std::string text, const std::string& name, const std::string& by) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + by.size())) {
    text.replace(at, name.size(), by);
  }
  return text;
}

constexpr const char* kConference =
    "[[conference]]\n"
    "name = \"c\"\n"
    "confpath = 'CONF'\n"
    "datapath = 'DATA'\n"
    "bulletin = 'OUT/bull.pcb'\n";

class ConfigMistakes : public testing::TestWithParam<MistakeCase> {
 protected:
  NightBoard board_{{"c"}};
};

TEST_P(ConfigMistakes, AreRefusedBeforeAnythingIsWritten) {
  const MistakeCase& mistake = GetParam();
  const auto& conference = board_.conference(0);
  std::string text = replaced(mistake.text, "CONFERENCE", kConference);
  text = replaced(replaced(replaced(text, "CONF", conference.confPath()), "DATA", conference.dataPath()), "OUT",
                  board_.outputs().path());
  board_.writeConfig(text);
  // An existing file, for the mistakes that are found by identity.
  writeFile(board_.outputs() / "old.pcb", "old");
  ASSERT_EQ(::link((board_.outputs() / "old.pcb").c_str(), (board_.outputs() / "same.pcb").c_str()), 0);
  const auto before = namesIn(board_.outputs().path());

  const testing_support::RunResult result = board_.run();
  EXPECT_EQ(result.exitCode, 2) << result.standardError;
  const std::string place = board_.configFile() + ":" + std::to_string(mistake.line) + ": " + mistake.key + ": ";
  EXPECT_NE(result.standardError.find(place), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find(mistake.words), std::string::npos) << result.standardError;
  EXPECT_EQ(namesIn(board_.outputs().path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    EachMistake, ConfigMistakes,
    testing::Values(
        MistakeCase{"UnknownKey", "histroy = 'OUT/h.db'\nCONFERENCE", 1, "histroy", "unknown key"},
        MistakeCase{"UnknownKeyOfAConference", "CONFERENCE" "bulletn = 'OUT/b.pcb'\n", 6, "bulletn", "unknown key"},
        MistakeCase{"UnknownKeyOfAList", "CONFERENCE" "lists = [{ file = 'OUT/t.pcb', cuont = 3 }]\n", 6, "cuont",
                    "unknown key"},
        MistakeCase{"CountAsText", "CONFERENCE" "lists = [{ file = 'OUT/t.pcb', count = \"10\" }]\n", 6, "count",
                    "must be a whole number"},
        MistakeCase{"NameAsNumber", "[[conference]]\nname = 5\n", 2, "name", "must be a string"},
        MistakeCase{"ExportsAsText", "CONFERENCE" "exports = 'ctrla'\n", 6, "exports", "must be an array of tables"},
        MistakeCase{"MissingBulletin", "[[conference]]\nname = 'c'\nconfpath = 'CONF'\ndatapath = 'DATA'\n", 1,
                    "bulletin", "is missing"},
        MistakeCase{"MissingExportFile", "CONFERENCE" "exports = [{ format = 'ctrla' }]\n", 6, "file",
                    "is missing"},
        MistakeCase{"EmptyPath", "CONFERENCE" "exports = [{ format = 'ctrla', file = '' }]\n", 6, "file",
                    "must not be empty"},
        MistakeCase{"NoConference", "web = 'OUT/www'\n", 1, "conference", "no conference"},
        MistakeCase{"TwoOutputsOneName", "CONFERENCE" "exports = [{ format = 'ctrla', file = 'OUT/bull.pcb' }]\n",
                    6, "file", "is written already (bulletin, line 5)"},
        MistakeCase{"TwoOutputsOneNameInAnotherCase",
                    "CONFERENCE" "exports = [{ format = 'ctrla', file = 'OUT/b.msg' }]\n"
                    "lists = [{ file = 'OUT/./B.MSG' }]\n",
                    7, "file", "is written already (file, line 6)"},
        MistakeCase{"TwoOutputsOneFileByIdentity",
                    "CONFERENCE" "exports = [{ format = 'ctrla', file = 'OUT/old.pcb' }]\n"
                    "lists = [{ file = 'OUT/same.pcb' }]\n",
                    7, "file", "is written already"},
        MistakeCase{"OutputThatIsUsersCnf", "CONFERENCE" "lists = [{ file = 'CONF/users.cnf' }]\n", 6, "file",
                    "is an input (confpath, line 3)"},
        MistakeCase{"BulletinThatIsUsersDat", "[[conference]]\nname = 'c'\nconfpath = 'CONF'\ndatapath = 'DATA'\n"
                    "bulletin = 'DATA/users.dat'\n", 5, "bulletin", "is an input (datapath, line 4)"},
        MistakeCase{"OutputThatIsTheHistory",
                    "history = 'OUT/h.db'\nCONFERENCE" "exports = [{ format = 'ctrla', file = 'OUT/h.db' }]\n", 7,
                    "file", "is an input (history, line 1)"},
        MistakeCase{"AnotherConferencesBulletin",
                    "CONFERENCE" "[[conference]]\nname = 'd'\nconfpath = 'CONF'\ndatapath = 'DATA'\n"
                    "bulletin = 'OUT/d.pcb'\nexports = [{ format = 'ctrla', file = 'OUT/bull.pcb' }]\n",
                    11, "file", "is written already (bulletin, line 5)"},
        MistakeCase{"TwoConferencesOfOneName", "CONFERENCE" "CONFERENCE", 7, "name", "a second conference"},
        MistakeCase{"UnknownExportFormat", "CONFERENCE" "exports = [{ format = 'gif', file = 'OUT/b.gif' }]\n", 6,
                    "format", "unknown format gif"},
        MistakeCase{"WindowWithoutHistory", "CONFERENCE" "lists = [{ over = 'week', file = 'OUT/t.pcb' }]\n", 6,
                    "lists", "--over needs --history"},
        MistakeCase{"NameWithABlank", "[[conference]]\nname = 'two words'\n"
                    "confpath = 'CONF'\ndatapath = 'DATA'\nbulletin = 'OUT/bull.pcb'\n", 2, "name", "one word"},
        MistakeCase{"NotToml", "CONFERENCE" "exports = [{ format = 'ctrla', file = \n", 6, "TOML", ""}),
    [](const testing::TestParamInfo<MistakeCase>& info) { return std::string(info.param.what); });

TEST(ConfigMistake, OnlyOfAnUnknownConferenceIsRefused) {
  NightBoard board({"c"});
  const auto before = namesIn(board.outputs().path());
  const testing_support::RunResult result = board.run({"--only", "d"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.standardError.find("--only: no conference is named d"), std::string::npos) << result.standardError;
  EXPECT_EQ(namesIn(board.outputs().path()), before);
}

TEST(ConfigMistake, AMissingConfigurationIsNamed) {
  NightBoard board({"c"});
  const testing_support::RunResult result = testing_support::runProgram(
      NightBoard::nightly(), testing_support::runOptionsWith({"--config", board.outputs() / "none.toml"}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.standardError.find("none.toml: No such file or directory"), std::string::npos)
      << result.standardError;
}

}  // namespace
