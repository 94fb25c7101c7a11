#include "view/png_picture.h"

#ifdef QUELLOX_HAVE_ANSILOVE
#include <ansilove.h>
#endif

#include "view/caller_screen.h"

namespace view {

#ifdef QUELLOX_HAVE_ANSILOVE

std::optional<std::string_view> whyNoPictures() { return std::nullopt; }

std::optional<std::string_view> pictureLibraryVersion() { return ANSILOVE_VERSION; }

Picture drawPicture(std::string_view ansiArt, bool iceColours) {
  ansilove_ctx context{};
  ansilove_options options{};
  if (ansilove_init(&context, &options) != 0) {
    return Picture{{}, ansilove_error(&context)};
  }
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kGlyphWidth;
  options.columns = kScreenColumns;
  options.icecolors = iceColours;
  // The library reads the bytes where they are; it must not unmap them at
  // the end, so its own mark for "nothing mapped" goes back before then.
  auto* const nothingMapped = context.buffer;
  context.buffer = reinterpret_cast<std::uint8_t*>(const_cast<char*>(ansiArt.data()));
  context.length = ansiArt.size();
  Picture picture;
  if (ansilove_ansi(&context, &options) != 0) {
    picture.failure = ansilove_error(&context);
  } else {
    picture.png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<std::size_t>(context.png.length));
  }
  context.buffer = nothingMapped;
  ansilove_clean(&context);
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

Picture drawPicture(std::string_view, bool) { return Picture{{}, "built without libansilove"}; }

#endif

}  // namespace view
