#pragma once

#include <optional>
#include <string>
#include <vector>

/// The board's web page: index.html in the web directory, one row per
/// conference, linking the pages that the night wrote beside it.
namespace nightly {

struct PageLink {
  std::string file;  // a file name in the web directory
  std::string text;  // what it is, after the conference's name in the link ("bulletin")
};

struct ConferenceRow {
  std::string name;
  std::optional<std::string> night;  // "2027-01-04"; none when tonight's run failed
  std::optional<long long> users;
  std::vector<PageLink> links;  // the pages that are there
};

/// One self-contained page (its style inline, no script), every name as
/// HTML text.
std::string boardPage(const std::vector<ConferenceRow>& rows);

}  // namespace nightly
