#pragma once

#include <string>
#include <string_view>

namespace dos_screen {

/// Text from the caller, read as UTF-8 (a title, a user's name shown in its
/// glyphs), as HTML text, fit for an element's content and for an
/// attribute value in double quotes:
/// - & < > and " become character references; ' stays, as such text lets it;
/// - each control byte (0 to 31) and DEL shows as its code page 437 glyph,
///   as the users' texts show them (ESC is U+2190, SOH U+263A, DEL U+2302);
/// - each byte that is not UTF-8 (a title typed in Latin-1, say), and each
///   C1 control character (U+0080 to U+009F), is one U+FFFD;
/// so that the page is UTF-8 throughout and holds no control character,
/// which would be a parse error and could command a terminal that shows it.
void appendHtmlText(std::string_view text, std::string& out);

/// The same as a string of its own.
std::string htmlText(std::string_view text);

/// How each of our pages starts: an HTML5 page in English, UTF-8 said as
/// the head's first line; the rest of the head is the page's own.
inline constexpr std::string_view kHtmlPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";

/// How each of our pages ends, after its body's content.
inline constexpr std::string_view kHtmlPageEnd = "</body>\n</html>\n";

}  // namespace dos_screen
