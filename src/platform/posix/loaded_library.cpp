#include "platform/loaded_library.h"

#include <string_view>

#include <dlfcn.h>

namespace platform {

namespace {

constexpr std::string_view kNotLoaded = "the system cannot find or load the library";

}  // namespace

Result<LoadedLibrary> LoadedLibrary::load(const char* fileName) {
  // Every function it needs resolved now, so that a broken install fails
  // here with a message, not later at a call.
  void* const handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    return Failure::ofProgram(kNotLoaded, kFileNotFound);
  }
  return LoadedLibrary(reinterpret_cast<NativeHandle>(handle));
}

void* LoadedLibrary::functionNamed(const char* name) const {
  return ::dlsym(reinterpret_cast<void*>(handle_), name);
}

}  // namespace platform
