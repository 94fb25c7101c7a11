#include "bulletin/frame.h"

#include "bulletin/bulletin.h"
#include "bulletin/decimal_form.h"
#include "state/command_line.h"
#include "state/halt.h"
#include "state/program_state.h"

namespace {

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

// The header's box up to where the conference name goes, and from after it.
void writeHeaderBoxAboveName() {
  writeToBulletin({kHeaderTop, kLineEnd}, CheckPlace::writeHeaderTop);
  writeToBulletin({kHeaderUpper, kLineEnd}, CheckPlace::writeHeaderUpper);
  writeToBulletin({kHeaderBoxOpening}, CheckPlace::writeHeaderBoxOpening);
}

void writeHeaderBoxAfterName() {
  writeToBulletin({kHeaderBoxClosing, kLineEnd}, CheckPlace::writeHeaderBoxClosing);
  writeToBulletin({kHeaderLower, kLineEnd}, CheckPlace::writeHeaderLower);
}

}  // namespace

void writeHeader() {
  writeHeaderBox(commandArgument(Argument::conferenceName));
  writeToBulletin({kColumnTitles, kLineEnd}, CheckPlace::writeColumnTitles);
  writeToBulletin({kLineEnd}, CheckPlace::writeHeaderEnd);
}

void writeHeaderBox(std::string_view conferenceName) {
  writeHeaderBoxAboveName();
  writeConferenceName(conferenceName);
  writeHeaderBoxAfterName();
}

void writeConferenceName(std::string_view name) {
  writeToBulletin({name}, CheckPlace::writeConferenceName);
  if (name.size() >= kConferenceNameWidth) {
    writeToBulletin({kSpace}, CheckPlace::writeConferenceNameSpace);
    return;
  }
  writeEachToBulletin(' ', kConferenceNameWidth - name.size(), CheckPlace::writeConferenceNameFill);
}

void writeFooter() {
  const DecimalForm count(program.recordNumber);
  writeFooterBoxTop();
  writeToBulletin({kFooterBoxOpening}, CheckPlace::writeFooterBoxOpening);
  if (const auto backspaces = backspacesForCount(count.length()); !backspaces.empty()) {
    writeToBulletin({backspaces}, CheckPlace::writeCountBackspaces);
  }
  writeToBulletin({count.text(), kFooterCountWords, kFooterCredit, kFooterBoxClosing, kLineEnd},
                  CheckPlace::writeCountLine);
  writeFooterBoxBottom();
  writeToBulletin({kClosingByte, kLineEnd}, CheckPlace::writeClosingByte);
  writeToBulletin({kTrailingSpaces}, CheckPlace::writeTrailingSpaces);
  writeToBulletin({kTrailingSpaces.substr(0, kTrailingSpacesSecondPart)}, CheckPlace::writeLastTrailingSpaces);
  checkFileResult(program.bulletin.close(), CheckPlace::closeBulletin);
}

void writeFooterBoxTop() {
  writeToBulletin({kFooterTop, kLineEnd}, CheckPlace::writeFooterTop);
  writeToBulletin({kFooterUpper, kLineEnd}, CheckPlace::writeFooterUpper);
}

void writeFooterBoxBottom() { writeToBulletin({kFooterLower, kLineEnd}, CheckPlace::writeFooterLower); }
