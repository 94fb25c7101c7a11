#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The board's configuration as the sysop wrote it (nightly.toml): what
/// each conference's night writes. Read whole and checked before anything
/// is written.
namespace nightly {

/// A value of the file with the line it stands on, so that a mistake found
/// later (two outputs that are one file) can still name where it is.
struct Setting {
  std::string value;
  int line = 0;
};

struct ExportEntry {
  Setting format;  // a quellox-view export format
  Setting file;
};

struct ListEntry {
  std::optional<Setting> by;
  std::optional<Setting> over;
  std::optional<Setting> count;  // digits, as quellox-top takes them
  std::vector<Setting> skip;
  std::optional<Setting> format;
  Setting file;
  int line = 0;
};

struct ConferenceEntry {
  Setting name;
  Setting confpath;
  Setting datapath;
  Setting bulletin;
  std::vector<ExportEntry> exports;
  std::vector<ListEntry> lists;
};

struct BoardConfig {
  std::string file;  // the configuration's own name, for messages
  std::optional<Setting> history;
  std::optional<Setting> web;
  std::vector<ConferenceEntry> conferences;
};

/// A mistake in the configuration, where it is and in words.
struct ConfigMistake {
  std::string file;
  int line = 0;
  std::string key;
  std::string words;
};

/// "FILE:LINE: KEY: words", as a compiler names a place.
std::string messageOf(const ConfigMistake& mistake);

/// Reads the TOML text of the configuration file `file`: every key known,
/// of its type, every path there (a relative one taken from the directory
/// of the configuration), or the first mistake.
std::variant<BoardConfig, ConfigMistake> readBoardConfig(std::string_view text, const std::string& file);

}  // namespace nightly
