#pragma once

#include <cstddef>
#include <string_view>

/// The footer's author credit, shown in cyan: exactly 23 printable characters.
inline constexpr std::string_view kFooterCredit = "Written by Ossi Varjola";
static_assert(kFooterCredit.size() == 23);

/// The width that the header's box gives the conference name and its spaces.
inline constexpr std::size_t kConferenceNameWidth = 35;

/// Appends the drawn header to the empty bulletin: the box with the
/// conference name (the first argument) and the program's name and
/// version, then the column titles and an empty line.
void writeHeader();

/// The header's drawn box alone, its four lines, with `conferenceName` and
/// the program's name and version in it: the bulletin's, and a ranked
/// list's of the same users in the same frame.
void writeHeaderBox(std::string_view conferenceName);

/// Appends the conference name and the spaces that fill the box's width
/// for it; a name too long for it gets one space.
void writeConferenceName(std::string_view conferenceName);

/// Appends the footer box with the number of users listed, the closing
/// bytes, and closes the bulletin.
void writeFooter();

/// The footer box's two lines above its middle line, and the one below it.
void writeFooterBoxTop();
void writeFooterBoxBottom();
