/*
 * Checks how errno values become DOS error numbers, how such a number and a location are worded in
 * a runtime error report, and that check sites get locations that differ.
 */
#include "platform/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "main/halt.h"

namespace {

using platform::FileOperation;

TEST(ErrorNumbers, MapErrnoToDosNumbers) {
  // The operation counts as well as the errno: EIO is 154 on a read but 160 on a write.
  const std::tuple<int, FileOperation, platform::ErrorNumber> cases[] = {
      {ENOTDIR, FileOperation::open, 3},  {ENAMETOOLONG, FileOperation::open, 3}, {ELOOP, FileOperation::open, 3},
      {EMFILE, FileOperation::open, 4},   {ENFILE, FileOperation::open, 4},       {EACCES, FileOperation::open, 5},
      {EPERM, FileOperation::open, 5},    {EISDIR, FileOperation::open, 5},       {ETXTBSY, FileOperation::open, 5},
      {EBUSY, FileOperation::open, 5},    {ENOSPC, FileOperation::write, 101},    {EDQUOT, FileOperation::write, 101},
      {EFBIG, FileOperation::write, 101}, {EROFS, FileOperation::open, 150},      {ENXIO, FileOperation::open, 152},
      {ENODEV, FileOperation::open, 152}, {ESPIPE, FileOperation::read, 156},     {EIO, FileOperation::read, 154},
      {EIO, FileOperation::write, 160},   {EPIPE, FileOperation::write, 162},     {EINVAL, FileOperation::read, 162},
  };
  for (const auto& [errorCode, operation, number] : cases) {
    EXPECT_EQ(platform::errorNumberFor(errorCode, operation), number) << "errno " << errorCode;
  }
  // ENOENT stands apart from the table because the third argument decides its number, 2 or 3.
  EXPECT_EQ(platform::errorNumberFor(ENOENT, FileOperation::open, true), 2);
  EXPECT_EQ(platform::errorNumberFor(ENOENT, FileOperation::open, false), 3);
}

TEST(RuntimeErrorReport, HasThreeDigitsAndUpperCaseHexadecimalLocation) {
  EXPECT_EQ(runtimeErrorReport(2, {0x00AB, 0x0C0D}), "Runtime error 002 at 00AB:0C0D.\r\n");
  EXPECT_EQ(runtimeErrorReport(101, {0xFFFF, 0}), "Runtime error 101 at FFFF:0000.\r\n");
}

// Two sites in one function share the segment and differ in the offset, so the location in a
// report tells them apart.
TEST(RuntimeErrorReport, EveryCheckHasALocationOfItsOwn) {
  const auto first = errorLocationOf(CheckSite::here());
  const auto second = errorLocationOf(CheckSite::here());
  EXPECT_NE(first.offset, second.offset);
  EXPECT_EQ(first.segment, second.segment);
}

}  // namespace
