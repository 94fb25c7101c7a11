#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/nights.h"
#include "history/time_windows.h"
#include "top/ranking.h"
#include "top/top_options.h"

namespace top {

/// The window of time that a list ranks by what changed in it.
struct ListWindow {
  history::Span span = history::Span::week;
  history::WindowNights nights;
  std::vector<history::Night> recordedNights;  // of the window's nights, those the store holds
  std::vector<std::int64_t> totals;            // the conference's change on each of them
  int recorded() const { return static_cast<int>(recordedNights.size()); }
};

/// What a list shows, whatever its format.
struct RankedList {
  std::string_view conferenceName;  // as given on the command line
  RankedField by = RankedField::posted;
  std::size_t count = kDefaultCount;  // as asked; 0: every user
  std::vector<RankedUser> users;      // best first
  std::int32_t userCount = 0;         // the records of users.cnf
  std::optional<ListWindow> window;   // none: all time, as users.cnf holds it
};

/// "2027-01-01 to 2027-01-07, 5 of 7 nights": what a window's list is made of.
std::string windowLineOf(const ListWindow& window);

/// "Top 10 Posters", "Top 5 Uploaders", "Top Posters" for every user.
std::string titleOf(const RankedList& list);

/// "3 ranked of 12 users".
std::string countLineOf(const RankedList& list);

/// Appends the ranked bulletin to the program's bulletin, in quellox's
/// style: its header box with the conference name, the title, one line a
/// user with the ranked figure in a colour of its own, and a footer box
/// with the counts.
void writeRankedBulletin(const RankedList& list);

/// The data formats, a row at a time: each call appends the next piece,
/// the header first, each user's row, then the end. Text is UTF-8, as the
/// screen shows it, colour codes removed.
class ListData {
 public:
  virtual ~ListData() = default;
  virtual std::string begin(const RankedList& list) const = 0;
  virtual std::string row(const RankedList& list, const RankedUser& user, std::size_t rank, bool first) const = 0;
  virtual std::string end(const RankedList& list) const = 0;
};

/// CSV (RFC 4180: a header row, CRLF line ends, quotes where a field needs them).
const ListData& csvData();
/// JSON: one array of objects.
const ListData& jsonData();
/// An HTML page with one table, for a screen reader: a caption, headers
/// with their scope, the language set, no script.
const ListData& htmlData();

}  // namespace top
