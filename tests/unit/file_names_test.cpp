#include <gtest/gtest.h>

#include <string_view>

#include "platform/file_names.h"

namespace {

struct NameCase {
  std::string_view path;
  std::string_view name;
};

#ifdef _WIN32
// A drive's colon ends the directory too; both slashes separate.
constexpr NameCase kNameCases[] = {
    {"bull1.pcb", "bull1.pcb"},
    {"Z:\\srv\\bbs\\bull1.pcb", "bull1.pcb"},
    {"C:bull1.pcb", "bull1.pcb"},
    {"conf1/bull1.pcb", "bull1.pcb"},
    {"\\\\server\\bbs\\conf1\\BULL1.PCB", "BULL1.PCB"},
    {"C:\\bbs\\", ""},
};
#else
// A backslash or a colon is a character of a POSIX name.
constexpr NameCase kNameCases[] = {
    {"bull1.pcb", "bull1.pcb"},
    {"/srv/bbs/bull1.pcb", "bull1.pcb"},
    {"Z:\\srv\\bbs\\bull1.pcb", "Z:\\srv\\bbs\\bull1.pcb"},
    {"/srv/bbs/", ""},
};
#endif

TEST(NameWithoutDirectory, FollowsTheSystemsSeparators) {
  for (const NameCase& nameCase : kNameCases) {
    EXPECT_EQ(platform::nameWithoutDirectory(nameCase.path), nameCase.name) << nameCase.path;
  }
}

}  // namespace
