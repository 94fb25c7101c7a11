#include "bulletin/user_line.h"

#include "bulletin/bulletin.h"
#include "bulletin/decimal_form.h"

namespace {

constexpr std::string_view kLineIndent = "  ";

constexpr std::string_view kSpace = " ";

// Fill spaces and backspaces each go to the bulletin as a write operation
// of their own.
constexpr char kFillSpace = ' ';
constexpr char kBackspace = '\b';

}  // namespace

void writeUserLine(const ConferenceUserRecord& record) {
  writeToBulletin({kPlainColour, kLineIndent}, CheckPlace::writeUserLineStart);
  writeTextColumn(record.name(), kNameWidth);
  writeTextColumn(record.location(), kLocationWidth);
  writeNumberColumn(record.monthFiles(), kMonthFilesWidth);
  writeNumberColumn(record.monthUploadK(), kMonthUploadKWidth);
  writeNumberColumn(record.posted(), kPostedWidth, ColumnSeparator::afterFullWidthOnly);
  writeToBulletin({kLineEnd}, CheckPlace::writeUserLineEnd);
}

void writeTextColumn(std::string_view text, std::size_t width) {
  if (text.size() == width) {
    writeToBulletin({text, kSpace}, CheckPlace::writeFullTextColumn);
    return;
  }
  if (!text.empty()) {
    writeToBulletin({text}, CheckPlace::writeText);
  }
  if (text.size() > width) {
    writeEachToBulletin(kBackspace, text.size() - width, CheckPlace::writeTextBackspaces);
  } else {
    writeEachToBulletin(kFillSpace, width - text.size(), CheckPlace::writeTextFill);
  }
  writeToBulletin({kSpace}, CheckPlace::writeTextSeparator);
}

void writeNumberColumn(std::int32_t value, std::size_t width, ColumnSeparator separator, std::string_view colour) {
  const DecimalForm number(value);
  const std::string_view colourAfter = colour.empty() ? std::string_view{} : kPlainColour;
  if (number.length() >= width) {
    writeToBulletin({colour, number.text(), colourAfter, kSpace}, CheckPlace::writeWideNumber);
    return;
  }
  writeEachToBulletin(kFillSpace, width - number.length(), CheckPlace::writeNumberFill);
  if (separator == ColumnSeparator::always) {
    writeToBulletin({colour, number.text(), colourAfter, kSpace}, CheckPlace::writeNumber);
  } else {
    writeToBulletin({colour, number.text(), colourAfter}, CheckPlace::writeLastNumber);
  }
}
