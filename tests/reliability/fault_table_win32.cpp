// The fault table of a test build of quellox.exe or quellox-view.exe: before the run starts, it
// puts one misbehaving call in the Windows rooms' table of system calls, as
// the environment tells, the way a failing disk or a full one would, at a
// point that no fixture can reach. The same variables as the POSIX fault
// library's, with the system's own names and error codes:
//
//   QUELLOX_FAULT_CALL    CreateFileW, GetFileInformationByHandle,
//                         GetFileSizeEx, ReadFile, SetEndOfFile, WriteFile,
//                         CloseHandle, or the swap of an output into place:
//                         ReplaceFileW (on the replaced file) or MoveFileExW
//                         (on the new name); the table's other calls are
//                         left as they are
//   QUELLOX_FAULT_PATH    the end of the file's name, e.g. "/users.cnf";
//                         only calls on that file count
//   QUELLOX_FAULT_NTH     which of those calls (from 1) misbehaves
//   QUELLOX_FAULT_EFFECT  error=N   fails with system error code N, the call not made
//                         short     passes on half the byte count (ReadFile, WriteFile)
//                         nothing   succeeds with no bytes (ReadFile, WriteFile)
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/win32/system_calls.h"

namespace {

using platform::win32::systemCalls;

constexpr std::wstring_view kErrorEffect = L"error=";

struct Fault {
  std::wstring call;
  std::wstring name;  // lower case, without the directory
  long nth = 0;
  std::wstring effect;
};

Fault fault;
platform::win32::SystemCalls real;
std::vector<HANDLE> watched;
long callsSeen = 0;

std::wstring variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::wstring lowerNameOf(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  std::wstring name(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
  std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
  return name;
}

bool isWatched(HANDLE handle) { return std::find(watched.begin(), watched.end(), handle) != watched.end(); }

// Whether this call, of the kind given, on a watched file, is the one.
bool misbehaves(std::wstring_view call, bool onTheFile) {
  return onTheFile && call == fault.call && ++callsSeen == fault.nth;
}

// Fails as the effect says, with the value that the call returns on failure.
template <class Result>
Result failed(Result failure) {
  ::SetLastError(static_cast<DWORD>(std::stoul(fault.effect.substr(kErrorEffect.size()))));
  return failure;
}

bool failsWithError() { return fault.effect.starts_with(kErrorEffect); }

HANDLE WINAPI createFile(LPCWSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE model) {
  const bool onTheFile = lowerNameOf(name) == fault.name;
  if (misbehaves(L"CreateFileW", onTheFile) && failsWithError()) {
    return failed(INVALID_HANDLE_VALUE);
  }
  const HANDLE handle = real.createFile(name, access, sharing, security, disposition, flags, model);
  if (onTheFile && handle != INVALID_HANDLE_VALUE) {
    watched.push_back(handle);
  }
  return handle;
}

BOOL WINAPI getFileInformation(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
  if (misbehaves(L"GetFileInformationByHandle", isWatched(handle)) && failsWithError()) {
    return failed(FALSE);
  }
  return real.getFileInformation(handle, information);
}

BOOL WINAPI getFileSize(HANDLE handle, PLARGE_INTEGER size) {
  if (misbehaves(L"GetFileSizeEx", isWatched(handle)) && failsWithError()) {
    return failed(FALSE);
  }
  return real.getFileSize(handle, size);
}

// ReadFile and WriteFile misbehave alike: they fail, move nothing, or move
// half the bytes asked for.
template <class Bytes>
BOOL transfer(std::wstring_view call, BOOL(WINAPI* realCall)(HANDLE, Bytes, DWORD, LPDWORD, LPOVERLAPPED),
              HANDLE handle, Bytes bytes, DWORD count, LPDWORD moved, LPOVERLAPPED position) {
  if (misbehaves(call, isWatched(handle))) {
    if (failsWithError()) {
      return failed(FALSE);
    }
    if (fault.effect == L"nothing") {
      *moved = 0;
      return TRUE;
    }
    count /= 2;
  }
  return realCall(handle, bytes, count, moved, position);
}

BOOL WINAPI readFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED position) {
  return transfer(L"ReadFile", real.readFile, handle, buffer, count, got, position);
}

BOOL WINAPI setEndOfFile(HANDLE handle) {
  if (misbehaves(L"SetEndOfFile", isWatched(handle)) && failsWithError()) {
    return failed(FALSE);
  }
  return real.setEndOfFile(handle);
}

BOOL WINAPI writeFile(HANDLE handle, LPCVOID bytes, DWORD count, LPDWORD put, LPOVERLAPPED position) {
  return transfer(L"WriteFile", real.writeFile, handle, bytes, count, put, position);
}

BOOL WINAPI closeHandle(HANDLE handle) {
  const bool onTheFile = isWatched(handle);
  if (misbehaves(L"CloseHandle", onTheFile) && failsWithError()) {
    return failed(FALSE);
  }
  std::erase(watched, handle);
  return real.closeHandle(handle);
}

// The swap of an output into place fails as a full disk, a file another
// program holds, or a name gone meanwhile would fail it.
BOOL WINAPI replaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                        LPVOID reserved) {
  if (misbehaves(L"ReplaceFileW", lowerNameOf(replaced) == fault.name) && failsWithError()) {
    return failed(FALSE);
  }
  return real.replaceFile(replaced, replacement, backup, flags, exclude, reserved);
}

BOOL WINAPI moveFile(LPCWSTR existing, LPCWSTR newName, DWORD flags) {
  if (misbehaves(L"MoveFileExW", lowerNameOf(newName) == fault.name) && failsWithError()) {
    return failed(FALSE);
  }
  return real.moveFile(existing, newName, flags);
}

[[maybe_unused]] const bool installed = [] {
  fault = {variable(L"QUELLOX_FAULT_CALL"), lowerNameOf(variable(L"QUELLOX_FAULT_PATH")), 0,
           variable(L"QUELLOX_FAULT_EFFECT")};
  const std::wstring nth = variable(L"QUELLOX_FAULT_NTH");
  fault.nth = nth.empty() ? 0 : std::stol(nth);
  real = systemCalls;
  systemCalls.createFile = createFile;
  systemCalls.getFileInformation = getFileInformation;
  systemCalls.getFileSize = getFileSize;
  systemCalls.readFile = readFile;
  systemCalls.setEndOfFile = setEndOfFile;
  systemCalls.writeFile = writeFile;
  systemCalls.replaceFile = replaceFile;
  systemCalls.moveFile = moveFile;
  systemCalls.closeHandle = closeHandle;
  return true;
}();

}  // namespace
