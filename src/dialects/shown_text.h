#pragma once

#include <string>
#include <string_view>

namespace dialects {

/// A display text (@X) as the bytes a screen shows: its colour codes and
/// clearings removed, as the bulletin's own dialect reads them, every other
/// byte kept (byte 26 too: a user's text is shown whole).
std::string withoutDisplayCodes(std::string_view text);

/// The text a screen shows for a user's text as stored, in code page 437:
/// colour codes and clearings removed, every other byte its glyph, in UTF-8.
std::string shownText(std::string_view codePage437);

/// The text a screen shows for text from the caller (the command line's,
/// in the locale's UTF-8), colour codes and clearings removed. What is not
/// UTF-8 throughout is taken as code page 437, like the users' texts, and
/// shown as shownText shows it.
std::string shownCallerText(std::string_view text);

}  // namespace dialects
