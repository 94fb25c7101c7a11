#include "top/ranking.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dialects/shown_text.h"

namespace top {

namespace {

// Higher figures first, and of equal ones the earlier record.
bool ranksAbove(const RankedUser& a, const RankedUser& b) {
  return a.value != b.value ? a.value > b.value : a.order < b.order;
}

char asciiLower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

}  // namespace

std::int32_t rankedValueOf(const ConferenceUserRecord& record, RankedField by) {
  switch (by) {
    case RankedField::posted:
      return record.posted();
    case RankedField::files:
      return record.monthFiles();
    case RankedField::uploadK:
      return record.monthUploadK();
  }
  return 0;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Nothing is reserved ahead: a count larger than the users takes only what
// the users who make the list need.
Ranking::Ranking(RankedField by, std::size_t count, std::vector<std::string> skips)
    : by_(by), count_(count), skips_(std::move(skips)) {}

// The cheap tests come first: most records of a large file rank below the
// worst one kept and cost no more than reading their figure.
void Ranking::take(const ConferenceUserRecord& record, std::int64_t order) {
  const std::int32_t value = rankedValueOf(record, by_);
  if (value <= 0 || (isFull() && value <= users_.front().value) || isSkipped(record)) {
    return;
  }
  // The worst user kept makes room, and the new one takes over its texts'
  // storage: a full ranking allocates nothing more.
  if (isFull()) {
    std::ranges::pop_heap(users_, ranksAbove);
  } else {
    users_.emplace_back();
  }
  RankedUser& user = users_.back();
  user.order = order;
  user.value = value;
  user.name.assign(record.name());
  user.location.assign(record.location());
  user.monthFiles = record.monthFiles();
  user.monthUploadK = record.monthUploadK();
  user.posted = record.posted();
  if (count_ != 0) {
    std::ranges::push_heap(users_, ranksAbove);
  }
}

std::vector<RankedUser> Ranking::takeList() {
  if (count_ == 0) {
    std::ranges::sort(users_, ranksAbove);
  } else {
    std::ranges::sort_heap(users_, ranksAbove);
  }
  return std::move(users_);
}

bool isSkippedName(std::string_view storedName, const std::vector<std::string>& skips) {
  if (skips.empty()) {
    return false;
  }
  const std::string name = dialects::shownText(storedName);
  return std::ranges::any_of(skips, [&](const std::string& skip) { return equalIgnoringAsciiCase(name, skip); });
}

bool Ranking::isSkipped(const ConferenceUserRecord& record) const { return isSkippedName(record.name(), skips_); }

}  // namespace top
