// The file of a strict export changed by another process while the viewer
// reads it: renamed over by another file ("mv"), or written over in place
// ("cat >"). The fault library makes the change at the viewer's read after
// the file's first part, as another process could between two of its
// reads. The export is of the file that was opened, whole, or none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "injected_fault.h"
#include "support/export_formats.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;

// Every cell of it shows as it is in every format, and it is longer than
// the other file, so that a read past its first part finds nothing of that
// one's.
const std::string kCleanFile = "@X07Hello, @X0Acaller@X07!\r\nA second row, longer than the other file's\r\n";
// ESC, Ctrl-A's own byte and DEL: cells that ANSI and each host's codes
// write as look-alikes.
const std::string kFileWithActingGlyphs = "A\x1b" "B\x01" "C\x7f" "D\r\n";
const std::string kOldOutput = "the old export\n";
constexpr unsigned kOldMode = 0640;
// The read after the one that took the whole small file in.
constexpr int kReadAfterTheFirstPart = 2;

struct OutputState {
  std::string bytes;
  ino_t inode;
  unsigned mode;
  bool operator==(const OutputState&) const = default;
};

void PrintTo(const OutputState& state, std::ostream* out) {
  *out << "inode " << state.inode << ", mode " << std::oct << state.mode << std::dec << ", bytes \"" << state.bytes
       << "\"";
}

OutputState stateOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return {readFile(path), status.st_ino, status.st_mode & 07777};
}

// The export of the bytes, by a file's name, without --strict.
std::string exportOf(const std::string& format, const std::string& bytes, const TempDir& dir) {
  writeFile(dir / "copy.pcb", bytes);
  const RunResult run = testing_support::runProgram(
      kViewer, testing_support::runOptionsWith({"--format", format, "--title", "T", dir / "copy.pcb"}));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::filesystem::remove(dir / "copy.pcb");
  return run.standardOutput;
}

void writeOldOutput(const TempDir& dir) {
  writeFile(dir / "out", kOldOutput);
  ::chmod((dir / "out").c_str(), kOldMode);
}

// A strict export of in.pcb (clean) into the old output, with the change
// made at the read after its first part.
RunResult runChanged(const std::string& format, const TempDir& dir, const std::string& change) {
  writeFile(dir / "in.pcb", kCleanFile);
  writeFile(dir / "other.pcb", kFileWithActingGlyphs);
  RunOptions options = testing_support::runOptionsWith(
      {"--strict", "--format", format, "--title", "T", "-o", dir / "out", dir / "in.pcb"});
  testing_support::inject({"read", "/in.pcb", kReadAfterTheFirstPart, change + "=" + (dir / "other.pcb")}, options);
  return testing_support::runProgram(kViewer, options);
}

class ChangedStrictInput : public testing::TestWithParam<std::string> {};

// The open file is read on to its end, and is the one exported: the other
// file now at its name is not read.
TEST_P(ChangedStrictInput, RenamedOverIsExportedAsItWasOpened) {
  const std::string& format = GetParam();
  TempDir dir;
  const std::string expected = exportOf(format, kCleanFile, dir);
  writeOldOutput(dir);
  const RunResult run = runChanged(format, dir, "rename");
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(readFile(dir / "out"), expected);
  EXPECT_EQ(readFile(dir / "in.pcb"), kFileWithActingGlyphs);  // the change was made
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"in.pcb", "out"}));
}

// What was read is no one state of the file: the export fails, and the old
// output stays as it was, nothing beside it.
TEST_P(ChangedStrictInput, WrittenOverInPlaceFailsTheExport) {
  const std::string& format = GetParam();
  TempDir dir;
  writeOldOutput(dir);
  const OutputState before = stateOf(dir / "out");
  const RunResult run = runChanged(format, dir, "overwrite");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "quellox-view: " + (dir / "in.pcb") + ": changed while it was read; nothing written (--strict)\n");
  EXPECT_EQ(stateOf(dir / "out"), before);
  EXPECT_EQ(readFile(dir / "in.pcb"), kFileWithActingGlyphs);  // the change was made
  EXPECT_EQ(testing_support::namesIn(dir.path()), (std::set<std::string>{"in.pcb", "other.pcb", "out"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ChangedStrictInput, testing::ValuesIn(testing_support::everyExportFormat()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
