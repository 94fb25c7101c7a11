#include "nightly/night_log.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "history/nights.h"

namespace nightly {

namespace {

constexpr int kMinutesPerHour = 60;
constexpr long long kThousand = 1000;

std::string twoDigits(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) {
    digits.insert(digits.begin(), '0');
  }
  return digits;
}

// The columns a UTF-8 text takes: one per character.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char byte : text) {
    columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  }
  return columns;
}

// The text cut to `columns` characters, never inside one.
std::string_view cutTo(std::string_view text, std::size_t columns) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == columns) {
      return text.substr(0, at);
    }
  }
  return text;
}

}  // namespace

std::string timestampOf(const platform::LocalTime& time) {
  const int offset = std::abs(time.minutesEastOfUtc);
  return history::textOf(history::nightOf(platform::dateOf(time))) + "T" + twoDigits(time.hour) + ":" +
         twoDigits(time.minute) + ":" + twoDigits(time.second) + (time.minutesEastOfUtc < 0 ? "-" : "+") +
         twoDigits(offset / kMinutesPerHour) + ":" + twoDigits(offset % kMinutesPerHour);
}

std::string withThousands(long long number) {
  if (number < kThousand) {
    return std::to_string(number);
  }
  const std::string low = std::to_string(number % kThousand);
  return withThousands(number / kThousand) + "," + std::string(3 - low.size(), '0') + low;
}

NightLog::NightLog(LogStyle style, Writer write, Clock clock, int width)
    : style_(style), write_(std::move(write)), clock_(std::move(clock)), width_(width) {}

void NightLog::step(Priority priority, std::string_view text) {
  if (style_ == LogStyle::terminal && priority == Priority::info) {
    return;
  }
  line(priority, text);
}

void NightLog::line(Priority priority, std::string_view text) {
  clearProgress();
  if (style_ == LogStyle::journal) {
    std::string prefixed(1, '<');
    prefixed.append(std::to_string(static_cast<int>(priority))).append(1, '>').append(text).append(1, '\n');
    write_(prefixed);
    return;
  }
  write_(timestampOf(clock_()) + " " + std::string(text) + "\n");
}

void NightLog::progress(std::string_view text) {
  if (style_ != LogStyle::terminal) {
    return;
  }
  // Short of the last column, where a terminal would wrap to the next row.
  const std::string_view shown = cutTo(text, width_ > 1 ? static_cast<std::size_t>(width_ - 1) : 0);
  const std::size_t columns = columnsOf(shown);
  std::string redrawn(1, '\r');
  redrawn.append(shown);
  if (columns < progressWidth_) {
    redrawn.append(progressWidth_ - columns, ' ').append(1, '\r').append(shown);
  }
  write_(redrawn);
  progressWidth_ = columns;
}

void NightLog::clearProgress() {
  if (progressWidth_ == 0) {
    return;
  }
  std::string blank(1, '\r');
  write_(blank.append(progressWidth_, ' ').append(1, '\r'));
  progressWidth_ = 0;
}

}  // namespace nightly
