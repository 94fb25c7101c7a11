#include "exports/png_picture.h"

#include <cstddef>
#include <cstdint>

#ifdef QUELLOX_HAVE_ANSILOVE
#include <ansilove.h>
#endif

#include "platform/loaded_library.h"
#include "screen/caller_screen.h"

namespace view {

#ifdef QUELLOX_HAVE_ANSILOVE

namespace {

// The library is loaded only by a run that draws a picture: loading it, and
// every library it needs in turn, would cost each other run more time than
// its whole export.
constexpr const char* kPictureLibraryFile = QUELLOX_ANSILOVE_FILE;
constexpr std::string_view kPictureLibraryMissing =
    "pictures need " QUELLOX_ANSILOVE_FILE " (libansilove), which the system cannot find or load";

// The library's functions that a picture calls.
struct PictureLibrary {
  decltype(&ansilove_init) init;
  decltype(&ansilove_error) error;
  decltype(&ansilove_binary) drawCells;
  decltype(&ansilove_clean) clean;
};

template <class Function>
Function functionOf(const platform::LoadedLibrary& library, const char* name) {
  return reinterpret_cast<Function>(library.functionNamed(name));
}

std::optional<PictureLibrary> loadPictureLibrary() {
  const platform::Result<platform::LoadedLibrary> library = platform::LoadedLibrary::load(kPictureLibraryFile);
  if (!library) {
    return std::nullopt;
  }
  const PictureLibrary functions{
      .init = functionOf<decltype(&ansilove_init)>(*library, "ansilove_init"),
      .error = functionOf<decltype(&ansilove_error)>(*library, "ansilove_error"),
      .drawCells = functionOf<decltype(&ansilove_binary)>(*library, "ansilove_binary"),
      .clean = functionOf<decltype(&ansilove_clean)>(*library, "ansilove_clean"),
  };
  if (!functions.init || !functions.error || !functions.drawCells || !functions.clean) {
    return std::nullopt;
  }
  return functions;
}

}  // namespace

std::optional<std::string_view> whyNoPictures() {
  if (loadPictureLibrary()) {
    return std::nullopt;
  }
  return kPictureLibraryMissing;
}

std::optional<std::string_view> pictureLibraryVersion() { return ANSILOVE_VERSION; }

Picture drawPicture(std::string_view cells) {
  const std::optional<PictureLibrary> library = loadPictureLibrary();
  if (!library) {
    return Picture{{}, std::string(kPictureLibraryMissing)};
  }
  ansilove_ctx context{};
  ansilove_options options{};
  if (library->init(&context, &options) != 0) {
    return Picture{{}, library->error(&context)};
  }
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kGlyphWidth;
  options.columns = kScreenColumns;
  // The library's binary files are character and attribute pairs, each
  // byte drawn as its glyph. Its iCE colours take the attribute's high four
  // bits as they stand; without them it would draw a blinking black
  // background dark grey.
  options.icecolors = true;
  // The library reads the bytes where they are; it must not unmap them at
  // the end, so its own mark for "nothing mapped" goes back before then.
  auto* const nothingMapped = context.buffer;
  context.buffer = reinterpret_cast<std::uint8_t*>(const_cast<char*>(cells.data()));
  context.length = cells.size();
  Picture picture;
  if (library->drawCells(&context, &options) != 0) {
    picture.failure = library->error(&context);
  } else {
    picture.png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<std::size_t>(context.png.length));
  }
  context.buffer = nothingMapped;
  library->clean(&context);
  return picture;
}

#else

std::optional<std::string_view> whyNoPictures() {
#ifdef QUELLOX_PICTURES_LEFT_OUT
  return "this build draws no pictures";
#else
  return "this build draws no pictures: libansilove was missing when it was built";
#endif
}

std::optional<std::string_view> pictureLibraryVersion() { return std::nullopt; }

Picture drawPicture(std::string_view) { return Picture{{}, "built without libansilove"}; }

#endif

}  // namespace view
