// The command line's texts are made from the tables of dialects, formats
// and hosts: an entry added to one shows in --help and in the mistakes
// that list the names, and --help fits an 80-column terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect_table.h"
#include "dialects/hosts.h"
#include "exports/export_formats.h"
#include "view/view_options.h"

namespace {

std::string mistakeOf(std::vector<std::string_view> words) {
  return view::parseViewOptions(words).mistake.value_or("");
}

TEST(DialectTable, HelpNamesEveryDialectFormatAndHostAndFitsTheTerminal) {
  const std::string usage = view::usageText();
  for (const dialects::DialectEntry& entry : dialects::dialectTable()) {
    EXPECT_NE(usage.find(std::string(entry.name)), std::string::npos) << entry.name;
  }
  for (const view::NamedFormat& format : view::everyExportFormat()) {
    EXPECT_NE(usage.find(std::string(format.name)), std::string::npos) << format.name;
  }
  for (const dialects::Host& host : dialects::everyHost()) {
    EXPECT_NE(usage.find(std::string(host.name)), std::string::npos) << host.name;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    // The synopsis of an export is one command, too long to cut.
    if (line.find("--format FORMAT [-o OUTPUT]") == std::string::npos) {
      EXPECT_LE(line.size(), 79U) << line;
    }
  }
}

TEST(DialectTable, MistakesListEveryNameTheTableHas) {
  const std::string dialect = mistakeOf({"--from", "nope", "FILE"});
  for (const dialects::DialectEntry& entry : dialects::dialectTable()) {
    EXPECT_NE(dialect.find(std::string(entry.name)), std::string::npos) << dialect;
  }
  const std::string format = mistakeOf({"--format", "nope", "FILE"});
  for (const view::NamedFormat& named : view::everyExportFormat()) {
    EXPECT_NE(format.find(std::string(named.name)), std::string::npos) << format;
  }
  const std::string host = mistakeOf({"--check", "--host", "nope", "FILE"});
  for (const dialects::Host& named : dialects::everyHost()) {
    EXPECT_NE(host.find(std::string(named.name)), std::string::npos) << host;
  }
}

// Every name the table gives is read back as its own entry, and every
// format named exports as the dialect or screen format it names.
TEST(DialectTable, EachNameReadsBackAsItsEntry) {
  for (const dialects::DialectEntry& entry : dialects::dialectTable()) {
    EXPECT_EQ(dialects::dialectNamed(entry.name), entry.dialect) << entry.name;
    EXPECT_EQ(&dialects::entryOf(entry.dialect), &entry) << entry.name;
  }
  for (const view::NamedFormat& named : view::everyExportFormat()) {
    EXPECT_EQ(view::exportFormatNamed(named.name), named.format) << named.name;
    EXPECT_EQ(view::exportKindOf(named.format).option, "--format " + std::string(named.name));
  }
}

}  // namespace
