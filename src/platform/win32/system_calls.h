#pragma once

#include <windows.h>

namespace platform::win32 {

/// The calls that can fail on quellox's three files during a run (win32/
/// files.cpp), reached through this one table, as SQLite's Windows layer
/// reaches its own, so that a test build of the program can put a
/// misbehaving call in a slot before the run starts. The programs
/// themselves never change it. So does the open for writing of an output
/// that the viewer or quellox-top would replace (win32/stream_files.cpp),
/// whose refusal only another user's file gives. Calls that no fault of the
/// table stands for (LockFileEx, GetFileType) and the other calls on the
/// outputs and the standard streams go to the system directly.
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
