#pragma once

#include <windows.h>

namespace platform::win32 {

/// The calls that the file rooms make on files, reached through this one
/// table, as SQLite's Windows layer reaches its own, so that a test build
/// of a program can put a misbehaving call in a slot before the run
/// starts, at a point that no fixture reaches. The programs themselves
/// never change it.
///
/// Every call on a file in these rooms goes through it: files.cpp
/// (quellox's three files), stream_files.cpp (the viewer's and
/// quellox-top's inputs and outputs, their temporary file and its swap, the
/// scratch file), file_identity.cpp and file_locks.cpp. Calls there that
/// touch no file (GetLastError, SetLastError, GetStdHandle,
/// GetCurrentProcessId, GetTempPathW) go to the system directly.
///
/// The other rooms go to the system directly: the standard streams and
/// the console (standard_streams.cpp, with its looks at a named file's
/// identity and at a stream's own name, console_*.cpp,
/// attribute_console.cpp, saved_console.cpp), whose reports a fault of the
/// table must not silence; the control handler's removal of the temporary
/// file (control_handlers.cpp), which runs on the system's own thread at a
/// break; and the rooms of names, text and the process (dos_names.cpp,
/// wide_text.cpp, command_tail.cpp, process.cpp, error_numbers.cpp), which
/// open no file.
struct SystemCalls {
  decltype(&::CreateFileW) createFile;
  decltype(&::GetFileType) getFileType;
  decltype(&::GetFileInformationByHandle) getFileInformation;
  decltype(&::GetFileAttributesW) getFileAttributes;
  decltype(&::GetFileSizeEx) getFileSize;
  decltype(&::ReadFile) readFile;
  decltype(&::SetEndOfFile) setEndOfFile;
  decltype(&::WriteFile) writeFile;
  decltype(&::FlushFileBuffers) flushFileBuffers;
  decltype(&::SetFileInformationByHandle) setFileInformation;
  decltype(&::LockFileEx) lockFile;
  decltype(&::UnlockFileEx) unlockFile;
  decltype(&::ReplaceFileW) replaceFile;
  decltype(&::MoveFileExW) moveFile;
  decltype(&::DeleteFileW) deleteFile;
  decltype(&::CloseHandle) closeHandle;
};

extern SystemCalls systemCalls;

}  // namespace platform::win32
