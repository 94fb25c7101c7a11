#include "bulletin/frame.h"

#include "bulletin/bulletin.h"
#include "bulletin/decimal_form.h"
#include "main/command_line.h"
#include "main/halt.h"
#include "main/program_state.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSpace = " ";

constexpr std::string_view kHeaderTop =
    "@CLS@@X01    _____________    ______________________________    ____________________@X07";
constexpr std::string_view kHeaderUpper =
    "@X01 /\\/             \\/\\/                              \\/\\/                    \\/\\@X07";
constexpr std::string_view kHeaderBoxOpening = "@X01<  @X05  Conference: @X02     ";
constexpr std::string_view kHeaderBoxClosing = "   @X03QuelLox v1.0      @X01>@X07";
constexpr std::string_view kHeaderLower =
    "@X01 \\/\\_____________/\\/\\______________________________/\\/\\____________________/\\/@X07";
constexpr std::string_view kColumnTitles =
    "@X02  Name/Handle       Group/Location          Month_Files      Month_UpK Posted@X07";

constexpr std::string_view kFooterTop =
    "@X01    _____________________________________    ______________________________@X07";
constexpr std::string_view kFooterUpper =
    "@X01 /\\/                                     \\/\\/                              \\/\\@X07";
constexpr std::string_view kFooterBoxOpening = "@X01<@X05         ";
constexpr std::string_view kFooterCountWords = " Users In This Conference             @X03";
constexpr std::string_view kFooterBoxClosing = "      @X01>@X07";
constexpr std::string_view kFooterLower =
    "@X01 \\/\\_____________________________________/\\/\\______________________________/\\/@X07";
constexpr std::string_view kClosingByte = "\x01";
constexpr std::string_view kTrailingSpaces = std::string_view(
    "                                                                                    ");  // 84
static_assert(kTrailingSpaces.size() == 84);
constexpr std::size_t kTrailingSpacesSecondPart = 51;

// A count of two to four digits is moved back so that its last digit stands
// where a single digit would; longer counts are not.
constexpr std::size_t kLongestAlignedCount = 4;
constexpr std::string_view kCountBackspaces = "\b\b\b";

std::string_view backspacesForCount(std::size_t digits) {
  return digits <= kLongestAlignedCount ? kCountBackspaces.substr(0, digits - 1) : std::string_view{};
}

}  // namespace

void writeHeader() {
  writeToBulletin({kHeaderTop, kLineEnd});
  writeToBulletin({kHeaderUpper, kLineEnd});
  writeToBulletin({kHeaderBoxOpening});
  writeConferenceName();
  writeToBulletin({kHeaderBoxClosing, kLineEnd});
  writeToBulletin({kHeaderLower, kLineEnd});
  writeToBulletin({kColumnTitles, kLineEnd});
  writeToBulletin({kLineEnd});
}

void writeConferenceName() {
  const std::string_view name = commandArgument(1);
  writeToBulletin({name});
  if (name.size() >= kConferenceNameRoom) {
    writeToBulletin({kSpace});
    return;
  }
  writeEachToBulletin(' ', kConferenceNameRoom - name.size());
}

void writeFooter() {
  const DecimalForm count(program.recordNumber);
  writeToBulletin({kFooterTop, kLineEnd});
  writeToBulletin({kFooterUpper, kLineEnd});
  writeToBulletin({kFooterBoxOpening});
  if (const auto backspaces = backspacesForCount(count.length()); !backspaces.empty()) {
    writeToBulletin({backspaces});
  }
  writeToBulletin({count.text(), kFooterCountWords, kFooterCredit, kFooterBoxClosing, kLineEnd});
  writeToBulletin({kFooterLower, kLineEnd});
  writeToBulletin({kClosingByte, kLineEnd});
  writeToBulletin({kTrailingSpaces});
  writeToBulletin({kTrailingSpaces.substr(0, kTrailingSpacesSecondPart)});
  checkFileResult(program.bulletin.close());
}
