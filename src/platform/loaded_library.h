#pragma once

#include "platform/files.h"
#include "platform/result.h"

namespace platform {

/// A library of the system's, loaded while the program runs rather than at
/// its start: for a part that few runs use, so that the others do not pay
/// for loading it and every library it needs in turn. It stays loaded until
/// the process ends.
class LoadedLibrary {
 public:
  /// Loads it by its file name ("libansilove.so.1"), where the system's
  /// loader looks for libraries; a library the system cannot find or load
  /// is refused with 2.
  static Result<LoadedLibrary> load(const char* fileName);

  /// The address of the function of that name; null when it has none.
  void* functionNamed(const char* name) const;

 private:
  explicit LoadedLibrary(NativeHandle handle) : handle_(handle) {}

  NativeHandle handle_;
};

}  // namespace platform
