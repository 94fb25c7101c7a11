#pragma once

#include <cstddef>
#include <string_view>

/// The footer's author credit, shown in cyan: exactly 23 printable characters.
inline constexpr std::string_view kFooterCredit = "Written by Ossi Varjola";
static_assert(kFooterCredit.size() == 23);

/// The width that the header's box gives the conference name and its spaces.
inline constexpr std::size_t kConferenceNameWidth = 35;

/// Appends the drawn header to the empty bulletin: the box with the
/// conference name and the program's name and version, then the column
/// titles and an empty line.
void writeHeader();

/// The header's drawn box alone, its four lines, with `conferenceName` in
/// it as writeHeader has the first argument (for a list of the same users
/// in the same frame) and the program's name and version.
void writeHeaderBox(std::string_view conferenceName);

/// Appends the conference name (the first argument) and the spaces that
/// fill that width; a name too long for it gets one space.
void writeConferenceName();

/// Appends the footer box with the number of users listed, the closing
/// bytes, and closes the bulletin.
void writeFooter();

/// The footer box's two lines above its middle line, and the one below it.
void writeFooterBoxTop();
void writeFooterBoxBottom();
