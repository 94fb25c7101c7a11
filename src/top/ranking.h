#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/conference_user_record.h"
#include "top/top_options.h"

namespace top {

/// A user who made the list: the record's texts as stored (code page 437,
/// colour codes and all) and its three monthly figures.
struct RankedUser {
  std::int64_t order = 0;  // the record's place in users.cnf
  std::int32_t value = 0;  // the figure ranked by
  std::string name;
  std::string location;
  std::int32_t monthFiles = 0;
  std::int32_t monthUploadK = 0;
  std::int32_t posted = 0;
  bool postedFell = false;            // over a window: the messages posted went down on some night
  std::vector<std::int64_t> series;   // over a window: the ranked figure's change on each recorded night
};

/// The figure of the record that `by` names.
std::int32_t rankedValueOf(const ConferenceUserRecord& record, RankedField by);

/// Whether two texts are the same but for the case of ASCII letters.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Whether a user's name as stored shows, colour codes removed, as one of
/// `skips` without regard to ASCII case.
bool isSkippedName(std::string_view storedName, const std::vector<std::string>& skips);

/// The users ranked as records come, highest figure first, ties in file
/// order. With a count, it keeps only that many at a time (a heap of them),
/// so its memory does not grow with the file; with 0 it keeps all. Users
/// with a figure of 0 or less, and users whose shown name is one of the
/// skipped names without regard to ASCII case, are left out.
class Ranking {
 public:
  Ranking(RankedField by, std::size_t count, std::vector<std::string> skips);

  void take(const ConferenceUserRecord& record, std::int64_t order);

  /// The list, best first. Leaves the ranking empty.
  std::vector<RankedUser> takeList();

 private:
  bool isFull() const { return count_ != 0 && users_.size() == count_; }
  bool isSkipped(const ConferenceUserRecord& record) const;

  RankedField by_;
  std::size_t count_;
  std::vector<std::string> skips_;
  std::vector<RankedUser> users_;  // a heap with the worst first, while it has a count
};

}  // namespace top
