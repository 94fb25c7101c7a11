/*
 * Fixes what hostPathFor makes of a name: a short one is only widened, while a long one gets the
 * extended-length prefix, with its slashes turned and its dot parts resolved.
 */
#include "platform/win32/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::win32::hostPathFor;

// Three such components with their separators are 303 characters, past the classic limit of 260
// whatever stands before them.
const std::string kLongComponent(100, 'd');
const std::string kLongTail = "\\" + kLongComponent + "\\" + kLongComponent + "\\" + kLongComponent + "\\bull.pcb";
const std::wstring kWideLongTail(kLongTail.begin(), kLongTail.end());

// The system's own name handling (slashes, any case, devices) stays in
// force wherever the classic limit allows it.
TEST(Win32HostPath, AShortNameGoesToTheSystemAsItIs) {
  EXPECT_EQ(hostPathFor("c:/bbs\\CONF1\\\\users.cnf"), L"c:/bbs\\CONF1\\\\users.cnf");
  EXPECT_EQ(hostPathFor("NUL"), L"NUL");
  EXPECT_EQ(hostPathFor("bull.pcb"), L"bull.pcb");
}

TEST(Win32HostPath, ALongNameIsMadeWholeAndGetsTheExtendedLengthPrefix) {
  EXPECT_EQ(hostPathFor("C:/bbs" + kLongTail), L"\\\\?\\C:\\bbs" + kWideLongTail);
  // The tail loses its first backslash here because the text before it already ends with one.
  EXPECT_EQ(hostPathFor("C:\\bbs\\.\\x\\..\\" + kLongTail.substr(1)), L"\\\\?\\C:\\bbs" + kWideLongTail);
  EXPECT_EQ(hostPathFor("\\\\server\\share" + kLongTail), L"\\\\?\\UNC\\server\\share" + kWideLongTail);
}

TEST(Win32HostPath, ALongNameWithThePrefixAlreadyIsLeftAsItIs) {
  EXPECT_EQ(hostPathFor("\\\\?\\C:\\bbs" + kLongTail), L"\\\\?\\C:\\bbs" + kWideLongTail);
}

}  // namespace
