#include "support/checked_calls.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

constexpr unsigned kAnyWriteBit = 0222;

void check(BOOL succeeded, const std::string& call, const std::string& path) {
  if (!succeeded) {
    throw std::runtime_error(call + " " + path + ": system error " + std::to_string(::GetLastError()));
  }
}

}  // namespace

void removeFile(const std::string& path) { check(::DeleteFileA(path.c_str()), "DeleteFile", path); }

void renameFile(const std::string& from, const std::string& to) {
  check(::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING), "MoveFileEx", from);
}

// Windows has the DOS attribute where POSIX has write bits: without any,
// the file is read-only.
void changeMode(const std::string& path, unsigned mode) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  check(attributes != INVALID_FILE_ATTRIBUTES, "GetFileAttributes", path);
  const DWORD readOnly = (mode & kAnyWriteBit) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
  check(::SetFileAttributesA(path.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | readOnly), "SetFileAttributes",
        path);
}

void makeSymbolicLink(const std::string&, const std::string& link) {
  throw std::runtime_error("symbolic links need a privilege on Windows: " + link);
}

void changeOwner(const std::string& path, unsigned, unsigned) {
  throw std::runtime_error("Windows files have no POSIX owner: " + path);
}

void makeHardLink(const std::string& existing, const std::string& link) {
  check(::CreateHardLinkA(link.c_str(), existing.c_str(), nullptr), "CreateHardLink", link);
}

void makeFifo(const std::string& path) { throw std::runtime_error("Windows has no FIFOs: " + path); }

}  // namespace testing_support
