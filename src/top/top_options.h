#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
};

struct ParsedTopOptions {
  TopOptions options;
  bool help = false;
  bool version = false;
  std::optional<std::string> mistake;  // one line, for the user
};

/// Reads the words after the program's name: options first or among the
/// four arguments, an option's value after "=" or as the next word; "--"
/// ends the options. Further arguments are a mistake, as is a missing one.
ParsedTopOptions parseTopOptions(std::span<const std::string_view> words);

}  // namespace top
