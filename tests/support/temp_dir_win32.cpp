#include "support/temp_dir.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

constexpr int kAttempts = 100;

}  // namespace

// A name of the process and a counter: a directory that exists already is
// someone else's, so the next number is tried.
TempDir::TempDir() {
  static unsigned counter = 0;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name =
        "quellox-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
    if (std::filesystem::create_directory(base / name)) {
      path_ = (base / name).string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view name) const { return path_ + "\\" + std::string(name); }

bool fileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeDirectory(const std::string& path) { std::filesystem::create_directories(path); }

}  // namespace testing_support
