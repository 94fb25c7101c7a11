#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/bulletin.h"
#include "bulletin/frame.h"
#include "bulletin/user_line.h"
#include "top/ranked_list.h"

namespace top {

namespace {

constexpr std::string_view kTitleColour = "@X05";
constexpr std::string_view kWindowColour = "@X03";
constexpr std::string_view kRankedFigureColour = "@X0E";  // yellow: the figure the list is ranked by
constexpr std::size_t kLineWidth = 79;

// Rank, name, location and the three figures; the number columns end under
// the last letters of their titles, the text columns begin under the first.
constexpr std::size_t kRankWidth = 5;
constexpr std::size_t kRankedUploadKWidth = 10;
constexpr std::string_view kColumnTitles =
    "@X02 Rank Name/Handle       Group/Location          Month_Files  Month_UpK Posted@X07";

constexpr std::string_view kCountLineOpening = "@X01<@X05  ";
constexpr std::string_view kCountLineClosing = "@X01>@X07";
constexpr std::size_t kCountLineText = 4;  // the position where the counts begin
constexpr std::string_view kSpaces =
    "                                                                                ";
static_assert(kSpaces.size() > kLineWidth);

std::string_view colourFor(RankedField column, RankedField rankedBy) {
  return column == rankedBy ? kRankedFigureColour : std::string_view{};
}

std::string_view indentFor(const std::string& text) {
  return kSpaces.substr(0, text.size() < kLineWidth ? (kLineWidth - text.size()) / 2 : 0);
}

// Centred under the header's box; over a window, its nights below.
void writeTitle(const RankedList& list) {
  const std::string title = titleOf(list);
  writeToBulletin({kTitleColour, indentFor(title), title, kPlainColour, kLineEnd}, CheckPlace::writeRankedTitle);
  if (list.window) {
    const std::string line = windowLineOf(*list.window);
    writeToBulletin({kWindowColour, indentFor(line), line, kPlainColour, kLineEnd}, CheckPlace::writeRankedWindowLine);
  }
}

void writeRankedLine(const RankedUser& user, std::size_t rank, RankedField by) {
  writeToBulletin({kPlainColour}, CheckPlace::writeRankedLineStart);
  writeNumberColumn(static_cast<std::int32_t>(rank), kRankWidth);
  writeTextColumn(user.name, kNameWidth);
  writeTextColumn(user.location, kLocationWidth);
  writeNumberColumn(user.monthFiles, kMonthFilesWidth, ColumnSeparator::always, colourFor(RankedField::files, by));
  writeNumberColumn(user.monthUploadK, kRankedUploadKWidth, ColumnSeparator::always,
                    colourFor(RankedField::uploadK, by));
  writeNumberColumn(user.posted, kPostedWidth, ColumnSeparator::afterFullWidthOnly, colourFor(RankedField::posted, by));
  writeToBulletin({kLineEnd}, CheckPlace::writeRankedLineEnd);
}

// The counts between the box's tips, "<" at position 1 and ">" at the
// header's last one.
void writeCountLine(const RankedList& list) {
  const std::string counts = countLineOf(list);
  const std::size_t used = kCountLineText + counts.size();
  const std::size_t fill = used < kLineWidth ? kLineWidth - used : 1;
  writeToBulletin({kCountLineOpening, counts, kSpaces.substr(0, fill), kCountLineClosing, kLineEnd},
                  CheckPlace::writeRankedCountLine);
}

}  // namespace

void writeRankedBulletin(const RankedList& list) {
  writeHeaderBox(list.conferenceName);
  writeTitle(list);
  writeToBulletin({kColumnTitles, kLineEnd}, CheckPlace::writeRankedColumnTitles);
  writeToBulletin({kLineEnd}, CheckPlace::writeRankedHeaderEnd);
  for (std::size_t at = 0; at < list.users.size(); ++at) {
    writeRankedLine(list.users[at], at + 1, list.by);
  }
  writeFooterBoxTop();
  writeCountLine(list);
  writeFooterBoxBottom();
}

}  // namespace top
