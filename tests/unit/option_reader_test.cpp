// The option reader on a table like the companions': what each command line
// reads as, word by word.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "command_options/option_reader.h"

namespace {

using command_options::Takes;
using command_options::WordKind;

// The numbers of these values index kIdNames in readingsOf, so both have to keep the same order.
enum class Id { help, count, output };

// The table covers three kinds of option: one without a value, one with a value and no short
// letter, and one with a value and both forms.
constexpr std::array<command_options::Option<Id>, 3> kTable{{
    {Id::help, "help", 'h', Takes::noValue},
    {Id::count, "count", '\0', Takes::value},
    {Id::output, "output", 'o', Takes::value},
}};

// Each reading in a word: "count=5", "operand:x", "unknown:--x=1", "missing:-o", "unwanted:--help".
std::vector<std::string> readingsOf(const std::vector<std::string_view>& words) {
  constexpr std::array kIdNames{"help", "count", "output"};
  std::vector<std::string> readings;
  command_options::OptionReader<Id> reader(words, kTable);
  // The reader gives one reading at a time and an empty result after the last word, which ends the
  // loop.
  while (const auto read = reader.next()) {
    switch (read->kind) {
      case WordKind::option:
        // An option that takes no value reads with an empty one, so "-h" becomes "help=".
        readings.push_back(std::string(kIdNames[static_cast<int>(read->id)]) + "=" + std::string(read->value));
        break;
      case WordKind::operand:
        readings.push_back("operand:" + std::string(read->value));
        break;
      case WordKind::unknownOption:
        // Both the whole word and the name are kept, because they differ when a long option
        // carries a value: "--colour=red" is named "--colour". A short form such as "-o=x" is
        // named whole.
        readings.push_back("unknown:" + std::string(read->word) + " as " + std::string(read->name));
        break;
      case WordKind::missingValue:
        readings.push_back("missing:" + std::string(read->name));
        break;
      case WordKind::unwantedValue:
        readings.push_back("unwanted:" + std::string(read->name));
        break;
    }
  }
  return readings;
}

struct ReaderCase {
  std::vector<std::string_view> words;
  std::vector<std::string> readings;
};

// A value may follow "=" or be the next word, and is then taken even if it looks like an option.
// The first "--" that is not a value ends the options, and later words are operands. Shortened
// names, a value joined to a letter as in "-oout", and joined letters as in "-hh" are unknown
// options. An unwanted value or unknown option does not stop the reading of the words after it.
TEST(OptionReader, ReadsTheFormsThatGetoptLongReads) {
  const std::vector<ReaderCase> cases{
      {{"--count=5", "--count", "6", "a"}, {"count=5", "count=6", "operand:a"}},
      {{"--count=", "--count", ""}, {"count=", "count="}},
      {{"--count==5", "--count", "--help"}, {"count==5", "count=--help"}},  // a value is taken as it stands
      {{"-o", "out", "--output=-", "-o", "-h"}, {"output=out", "output=-", "output=-h"}},
      {{"a", "-h", "b", "--help"}, {"operand:a", "help=", "operand:b", "help="}},
      {{"-", "--", "--help", "-o", "--", "-"}, {"operand:-", "operand:--help", "operand:-o", "operand:--", "operand:-"}},
      {{"--count", "--", "-h"}, {"count=--", "help="}},  // "--" as a value ends nothing
      {{"--help=", "--help=x", "-h"}, {"unwanted:--help", "unwanted:--help", "help="}},
      {{"--count"}, {"missing:--count"}},
      {{"a", "-o"}, {"operand:a", "missing:-o"}},
      {{"--colour=red", "--col", "-x", "-oout", "-o=x", "-hh", "---help", "--HELP"},
       {"unknown:--colour=red as --colour", "unknown:--col as --col", "unknown:-x as -x", "unknown:-oout as -oout",
        "unknown:-o=x as -o=x", "unknown:-hh as -hh", "unknown:---help as ---help", "unknown:--HELP as --HELP"}},
      {{"--=x", "--\a"}, {"unknown:--=x as --", "unknown:--\a as --\a"}},
      {{}, {}},
  };
  for (const ReaderCase& testCase : cases) {
    // Names the command line in a failure, since all cases share one test.
    SCOPED_TRACE(testing::PrintToString(testCase.words));
    EXPECT_EQ(readingsOf(testCase.words), testCase.readings);
  }
}

}  // namespace
