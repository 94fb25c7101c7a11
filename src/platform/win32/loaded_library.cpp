#include "platform/loaded_library.h"

#include <string_view>

#include <windows.h>

namespace platform {

namespace {

constexpr std::string_view kNotLoaded = "the system cannot find or load the library";

}  // namespace

Result<LoadedLibrary> LoadedLibrary::load(const char* fileName) {
  HMODULE const module = ::LoadLibraryA(fileName);
  if (module == nullptr) {
    return Failure::ofProgram(kNotLoaded, kFileNotFound);
  }
  return LoadedLibrary(reinterpret_cast<NativeHandle>(module));
}

void* LoadedLibrary::functionNamed(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

}  // namespace platform
