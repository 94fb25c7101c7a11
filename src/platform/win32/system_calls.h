#pragma once

#include <windows.h>

namespace platform::win32 {

/// The system calls that the Windows room makes on the run's files, each
/// reached through this one table, as SQLite's Windows layer reaches its
/// own, so that a test build of the program can put a misbehaving call in a
/// slot before the run starts. The programs themselves never change it.
struct SystemCalls {
  decltype(&::CreateFileW) createFile;
  decltype(&::GetFileInformationByHandle) getFileInformation;
  decltype(&::GetFileSizeEx) getFileSize;
  decltype(&::ReadFile) readFile;
  decltype(&::SetEndOfFile) setEndOfFile;
  decltype(&::WriteFile) writeFile;
  decltype(&::CloseHandle) closeHandle;
};

extern SystemCalls systemCalls;

}  // namespace platform::win32
