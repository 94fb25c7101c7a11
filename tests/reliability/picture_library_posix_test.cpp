// quellox-view loads libansilove only to draw a picture: on a system
// without it the other exports still run, and png says what is missing.
// The library's absence is a load that the fault library refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "injected_fault.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

#ifdef QUELLOX_ANSILOVE_FILE

RunResult exportWithoutThePictureLibrary(std::vector<std::string> arguments) {
  testing_support::RunOptions options = testing_support::runOptionsWith(std::move(arguments));
  testing_support::inject({"dlopen", QUELLOX_ANSILOVE_FILE, 1, "errno=2"}, options);
  return testing_support::runProgram(testing_support::kViewer, options);
}

TEST(PictureLibrary, ASystemWithoutItStillExportsTheRestAndSaysWhyNoPicture) {
  TempDir dir;
  writeFile(dir / "in.pcb", "@X1Fhello\r\n");
  writeFile(dir / "old.png", "old picture");
  const RunResult picture = exportWithoutThePictureLibrary({"--format", "png", "-o", dir / "old.png", dir / "in.pcb"});
  EXPECT_EQ(picture.exitCode, 2);
  EXPECT_EQ(picture.standardError, "quellox-view: --format png: pictures need " QUELLOX_ANSILOVE_FILE
                                   " (libansilove), which the system cannot find or load\n");
  EXPECT_EQ(readFile(dir / "old.png"), "old picture");
  const RunResult text = exportWithoutThePictureLibrary({"--format", "text", "-o", dir / "in.txt", dir / "in.pcb"});
  EXPECT_EQ(text.exitCode, 0) << text.standardError;
  EXPECT_EQ(readFile(dir / "in.txt"), "hello\n");
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"in.pcb", "old.png", "in.txt"}));
}

// The version names the library the build was made for, and says that
// this machine draws no pictures with it.
TEST(PictureLibrary, ASystemWithoutItIsNamedByTheVersion) {
  const RunResult version = exportWithoutThePictureLibrary({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.standardOutput.starts_with("quellox-view " QUELLOX_VERSION "\nlibansilove "))
      << version.standardOutput;
  EXPECT_TRUE(version.standardOutput.ends_with(": no pictures: pictures need " QUELLOX_ANSILOVE_FILE
                                               " (libansilove), which the system cannot find or load\n"))
      << version.standardOutput;
  EXPECT_EQ(version.standardError, "");
}

#endif

}  // namespace
