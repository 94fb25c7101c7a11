#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::RunOptions;

// "Käyttäjät" as the operator types it, and as code pages 437 and 850 hold it.
constexpr std::u8string_view kTyped = u8"Käyttäjät";
const std::string kInDosCodePage = "K\x84ytt\x84j\x84t";

std::string utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

// As a DOS program received its command line: in the console's code page.
// The conference name goes into the bulletin in it, and a directory of that
// name is found from it.
TEST(CommandLineCodePage, IsTheConsolesAsOnDos) {
  ASSERT_EQ(::GetOEMCP() == 437 || ::GetOEMCP() == 850, true) << "OEM code page " << ::GetOEMCP();
  Conference conference;
  const std::filesystem::path directory =
      std::filesystem::path(conference.directory().path()) / std::filesystem::path(kTyped);
  std::filesystem::create_directory(directory);
  std::filesystem::copy_file(conference.conferenceUserFile(), directory / "users.cnf");
  RunOptions options;
  options.arguments = {utf8(kTyped), conference.directory() / utf8(kTyped), conference.dataPath(),
                       conference.bulletin()};
  const auto result = conference.run(options);
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  const std::string bulletin = readFile(conference.bulletin());
  EXPECT_NE(bulletin.find(kInDosCodePage), std::string::npos);
  EXPECT_EQ(bulletin.find(utf8(kTyped)), std::string::npos);
}

}  // namespace
