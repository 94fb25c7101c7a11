// What quellox-nightly says of a command line it cannot take.
#include "nightly/nightly_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct MistakeCase {
  std::vector<std::string_view> words;
  const char* mistake;
};

class NightlyOptionMistake : public testing::TestWithParam<MistakeCase> {};

TEST_P(NightlyOptionMistake, IsNamed) {
  const MistakeCase& mistake = GetParam();
  const nightly::ParsedNightlyOptions parsed = nightly::parseNightlyOptions(mistake.words);
  EXPECT_EQ(parsed.mistake, std::optional<std::string>(mistake.mistake));
}

INSTANTIATE_TEST_SUITE_P(
    Words, NightlyOptionMistake,
    testing::Values(MistakeCase{{"board.toml"}, "no argument is taken, not board.toml"},
                    MistakeCase{{"--colour"}, "unknown option --colour"},
                    MistakeCase{{"--colour=red"}, "unknown option --colour"},
                    MistakeCase{{"-x"}, "unknown option -x"},
                    MistakeCase{{"--config"}, "--config needs a value"},
                    MistakeCase{{"--only="}, "--only needs a value"},
                    MistakeCase{{"--dry-run=yes"}, "--dry-run takes no value"},
                    MistakeCase{{"--help=yes"}, "--help takes no value"}));

}  // namespace
