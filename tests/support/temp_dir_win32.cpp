#include "support/temp_dir.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

namespace {

constexpr int kAttempts = 100;

// Through the extended-length form, so that names a test made longer than
// the classic limit go too; read-only files first lose the attribute.
void removeTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring child = path + L"\\" + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        removeTree(child);
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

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

TempDir::~TempDir() { removeTree(L"\\\\?\\" + std::filesystem::path(path_).wstring()); }

std::string TempDir::operator/(std::string_view name) const { return path_ + "\\" + std::string(name); }

bool fileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeDirectory(const std::string& path) { std::filesystem::create_directories(path); }

}  // namespace testing_support
