#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/nights.h"
#include "history/time_windows.h"

namespace top {

/// The figure that users are ranked by: messages posted, files or
/// kilobytes uploaded this month.
enum class RankedField { posted, files, uploadK };

enum class ListFormat { pcb, csv, json, html };

inline constexpr std::size_t kDefaultCount = 10;

/// What quellox-top is asked to do.
struct TopOptions {
  RankedField by = RankedField::posted;
  std::size_t count = kDefaultCount;  // 0: every user
  std::vector<std::string> skips;     // names left out, as given
  ListFormat format = ListFormat::pcb;
  std::string confname;
  std::string confpath;
  std::string datapath;
  std::string output;
  std::optional<std::string> history;   // the store, named as the system names files
  history::Span over = history::Span::all;
  std::optional<history::Night> night;  // none: today's local date
  bool record = true;                   // with a store: the night's numbers are kept
};

struct ParsedTopOptions {
  TopOptions options;
  bool help = false;
  bool version = false;
  std::optional<std::string> mistake;  // one line, for the user
};

/// Reads the words after the program's name: options first or among the
/// four arguments, an option's value after "=" or as the next word; "--"
/// ends the options. Further arguments are a mistake, as is a missing one,
/// and so are a window, a night or --no-record without a store.
ParsedTopOptions parseTopOptions(std::span<const std::string_view> words);

}  // namespace top
