// The user line of an arbitrary 500-byte record, against the column rules:
// its length in bytes, where each field's bytes stand in it, and, for
// records whose texts hold no colour code or control byte, where each
// column shows on the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "bulletin/user_line.h"
#include "state/program_state.h"
#include "memory_file.h"
#include "support/display_model.h"

namespace {

constexpr std::string_view kLineStart = "@X07  ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kNameStart = 3;
constexpr int kLocationStart = 21;
constexpr int kNumbersStart = 47;

struct Fields {
  std::string name;
  std::string location;
  std::string monthFiles;  // decimal forms
  std::string monthUploadK;
  std::string posted;
};

std::string countedStringAt(const unsigned char* record, std::size_t offset) {
  return {reinterpret_cast<const char*>(record + offset + 1), record[offset]};
}

std::string decimalAt(const unsigned char* record, std::size_t offset) {
  const std::uint32_t bits = record[offset] | record[offset + 1] << 8 | record[offset + 2] << 16 |
                             static_cast<std::uint32_t>(record[offset + 3]) << 24;
  return std::to_string(static_cast<std::int32_t>(bits));
}

Fields fieldsOf(const unsigned char* record) {
  return {countedStringAt(record, 0), countedStringAt(record, 31), decimalAt(record, 127), decimalAt(record, 123),
          decimalAt(record, 99)};
}

std::size_t textColumnBytes(std::size_t length, std::size_t width) {
  return length > width ? 2 * length - width + 1 : width + 1;
}

std::size_t numberColumnBytes(std::size_t length, std::size_t width) { return std::max(length, width) + 1; }

std::size_t postedColumnBytes(std::size_t length) { return length < kPostedWidth ? kPostedWidth : length + 1; }

std::string lineOf(const ConferenceUserRecord& record) {
  static const MemoryFile sink;
  sink.openAsBulletin(program.bulletin);
  writeUserLine(record);
  FUZZ_CHECK(program.bulletin.close().errorNumber() == platform::kNoError);
  return sink.bytesFrom(0);
}

// The bytes of the line, column after column.
void checkBytes(const std::string& line, const Fields& fields) {
  const std::size_t nameBytes = textColumnBytes(fields.name.size(), kNameWidth);
  const std::size_t locationBytes = textColumnBytes(fields.location.size(), kLocationWidth);
  const std::size_t filesBytes = numberColumnBytes(fields.monthFiles.size(), kMonthFilesWidth);
  const std::size_t uploadBytes = numberColumnBytes(fields.monthUploadK.size(), kMonthUploadKWidth);
  const std::size_t postedBytes = postedColumnBytes(fields.posted.size());
  FUZZ_CHECK(line.size() ==
             kLineStart.size() + nameBytes + locationBytes + filesBytes + uploadBytes + postedBytes + kLineEnd.size());
  FUZZ_CHECK(line.starts_with(kLineStart) && line.ends_with(kLineEnd));

  std::size_t at = kLineStart.size();
  FUZZ_CHECK(line.compare(at, fields.name.size(), fields.name) == 0);
  at += nameBytes;
  FUZZ_CHECK(line.compare(at, fields.location.size(), fields.location) == 0);
  at += locationBytes;
  // A number stands at the end of its column, before its separating space.
  FUZZ_CHECK(line.compare(at + filesBytes - 1 - fields.monthFiles.size(), fields.monthFiles.size() + 1,
                          fields.monthFiles + " ") == 0);
  at += filesBytes;
  FUZZ_CHECK(line.compare(at + uploadBytes - 1 - fields.monthUploadK.size(), fields.monthUploadK.size() + 1,
                          fields.monthUploadK + " ") == 0);
  at += uploadBytes;
  const std::string posted = fields.posted.size() < kPostedWidth ? fields.posted : fields.posted + " ";
  FUZZ_CHECK(line.compare(at + postedBytes - posted.size(), posted.size(), posted) == 0);
}

bool showsPlainly(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '@' || static_cast<unsigned char>(c) < 32; });
}

std::string leftAligned(const std::string& text, std::size_t width) {
  std::string shown = text.substr(0, width);
  shown.resize(width, ' ');
  return shown;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

int widthOf(std::size_t width) { return static_cast<int>(width); }

// Where the columns show on the screen; a number longer than its column
// pushes the columns after it to the right.
void checkPositions(const std::string& line, const Fields& fields) {
  const testing_support::DisplayLine shown(std::string_view(line).substr(0, line.size() - kLineEnd.size()));
  FUZZ_CHECK(shown.shown(1, 2) == "  ");
  FUZZ_CHECK(shown.shown(kNameStart, kNameStart + widthOf(kNameWidth)) == leftAligned(fields.name, kNameWidth) + " ");
  FUZZ_CHECK(shown.shown(kLocationStart, kLocationStart + widthOf(kLocationWidth)) ==
             leftAligned(fields.location, kLocationWidth) + " ");
  int column = kNumbersStart;
  for (const auto& [number, width] : {std::pair{fields.monthFiles, kMonthFilesWidth},
                                      std::pair{fields.monthUploadK, kMonthUploadKWidth}}) {
    const std::string value = rightAligned(number, width) + " ";
    FUZZ_CHECK(shown.shown(column, column + widthOf(value.size()) - 1) == value);
    column += widthOf(value.size());
  }
  const std::string posted = rightAligned(fields.posted, kPostedWidth);
  FUZZ_CHECK(shown.shown(column, column + widthOf(posted.size()) - 1) == posted);
  int last = column + widthOf(posted.size()) - 1;
  if (fields.posted.size() >= kPostedWidth) {
    FUZZ_CHECK(shown.at(++last) == ' ');
  }
  // A text that runs past the line stays on the screen beyond it; the
  // location was written after the name.
  const int locationEnd = kLocationStart - 1 + widthOf(fields.location.size());
  const int nameEnd = kNameStart - 1 + widthOf(fields.name.size());
  for (int position = last + 1; position <= std::max(locationEnd, nameEnd); ++position) {
    const bool showsLocation = position <= locationEnd;
    const std::string& text = showsLocation ? fields.location : fields.name;
    const int start = showsLocation ? kLocationStart : kNameStart;
    FUZZ_CHECK(shown.at(position) == text[static_cast<std::size_t>(position - start)]);
  }
  FUZZ_CHECK(shown.lastWrittenPosition() == std::max({last, locationEnd, nameEnd}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[ConferenceUserRecord::kSize] = {};
  std::memcpy(bytes, data, std::min(size, sizeof bytes));
  ConferenceUserRecord record;
  std::memcpy(record.bytes().data(), bytes, sizeof bytes);

  const Fields fields = fieldsOf(bytes);
  const std::string line = lineOf(record);
  checkBytes(line, fields);
  if (showsPlainly(fields.name) && showsPlainly(fields.location)) {
    checkPositions(line, fields);
  }
  return 0;
}
