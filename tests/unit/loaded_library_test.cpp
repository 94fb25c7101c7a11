/*
 * Loads a library that the system has and one that it lacks, and checks that functions are found
 * by name and that a failed load comes back as an error number with words.
 */
#include <gtest/gtest.h>

#include "platform/loaded_library.h"

namespace {

#ifdef _WIN32
constexpr const char* kSystemLibrary = "kernel32.dll";
constexpr const char* kItsFunction = "GetLastError";
#else
constexpr const char* kSystemLibrary = "libc.so.6";
constexpr const char* kItsFunction = "getpid";
#endif

TEST(LoadedLibrary, FindsAFunctionOfALibraryTheSystemHas) {
  const auto library = platform::LoadedLibrary::load(kSystemLibrary);
  // An assertion that ends the test, because the next lines use the library.
  ASSERT_TRUE(library);
  EXPECT_NE(library->functionNamed(kItsFunction), nullptr);
  // A missing function is a null pointer, not a failure.
  EXPECT_EQ(library->functionNamed("quellox_no_such_function"), nullptr);
}

TEST(LoadedLibrary, ALibraryTheSystemLacksIsNotFound) {
  const auto library = platform::LoadedLibrary::load("libquellox-no-such-library.so.9");
  ASSERT_FALSE(library);
  EXPECT_EQ(library.failure().errorNumber(), platform::kFileNotFound);
  EXPECT_EQ(library.failure().words(), "the system cannot find or load the library");
}

}  // namespace
