#include "nightly/board_config.h"

#include <toml++/toml.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace nightly {

namespace {

// What the reading of one table does with the value of each key it knows.
using KeyReader = std::function<void(toml::node&, const std::string& key)>;

// A mistake found while reading, carried out of the nested readers.
struct Refusal {
  ConfigMistake mistake;
};

class ConfigReader {
 public:
  explicit ConfigReader(std::string file) : file_(std::move(file)) {
    base_ = std::filesystem::path(file_).parent_path();
  }

  BoardConfig read(toml::table& top) {
    BoardConfig config;
    config.file = file_;
    readTable(top, {
        {"history", [&](toml::node& node, const std::string& key) { config.history = path(node, key); }},
        {"web", [&](toml::node& node, const std::string& key) { config.web = path(node, key); }},
        {"conference",
         [&](toml::node& node, const std::string& key) {
           eachTable(node, key, [&](toml::table& table) { config.conferences.push_back(conference(table)); });
         }},
    });
    return config;
  }

  [[noreturn]] void refuse(int line, std::string key, std::string words) {
    throw Refusal{{file_, line, std::move(key), std::move(words)}};
  }

 private:
  static int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

  void readTable(toml::table& table, const std::map<std::string, KeyReader>& readers) {
    for (auto&& [key, node] : table) {
      const std::string name(key.str());
      const auto reader = readers.find(name);
      if (reader == readers.end()) {
        refuse(static_cast<int>(key.source().begin.line), name, "unknown key");
      }
      reader->second(node, name);
    }
  }

  template <class Each>
  void eachTable(toml::node& node, const std::string& key, Each each) {
    toml::array* const array = node.as_array();
    if (array == nullptr) {
      refuse(lineOf(node), key, "must be an array of tables");
    }
    for (toml::node& element : *array) {
      toml::table* const table = element.as_table();
      if (table == nullptr) {
        refuse(lineOf(element), key, "must be an array of tables");
      }
      each(*table);
    }
  }

  Setting text(toml::node& node, const std::string& key) {
    const toml::value<std::string>* const value = node.as_string();
    if (value == nullptr) {
      refuse(lineOf(node), key, "must be a string");
    }
    if (value->get().empty()) {
      refuse(lineOf(node), key, "must not be empty");
    }
    return {value->get(), lineOf(node)};
  }

  // A relative path is taken from the configuration's directory, as the
  // sysop reads it beside the file, not from wherever the job starts.
  Setting path(toml::node& node, const std::string& key) {
    Setting setting = text(node, key);
    const std::filesystem::path given(setting.value);
    if (given.is_relative() && !base_.empty()) {
      setting.value = (base_ / given).string();
    }
    return setting;
  }

  Setting count(toml::node& node, const std::string& key) {
    const toml::value<std::int64_t>* const value = node.as_integer();
    if (value == nullptr) {
      refuse(lineOf(node), key, "must be a whole number");
    }
    return {std::to_string(value->get()), lineOf(node)};
  }

  std::vector<Setting> texts(toml::node& node, const std::string& key) {
    toml::array* const array = node.as_array();
    if (array == nullptr) {
      refuse(lineOf(node), key, "must be an array of strings");
    }
    std::vector<Setting> settings;
    for (toml::node& element : *array) {
      settings.push_back(text(element, key));
    }
    return settings;
  }

  Setting required(const std::optional<Setting>& setting, int line, const std::string& key) {
    if (!setting) {
      refuse(line, key, "is missing");
    }
    return *setting;
  }

  ConferenceEntry conference(toml::table& table) {
    std::optional<Setting> name, confpath, datapath, bulletin;
    ConferenceEntry entry;
    readTable(table, {
        {"name", [&](toml::node& node, const std::string& key) { name = text(node, key); }},
        {"confpath", [&](toml::node& node, const std::string& key) { confpath = path(node, key); }},
        {"datapath", [&](toml::node& node, const std::string& key) { datapath = path(node, key); }},
        {"bulletin", [&](toml::node& node, const std::string& key) { bulletin = path(node, key); }},
        {"exports",
         [&](toml::node& node, const std::string& key) {
           eachTable(node, key, [&](toml::table& item) { entry.exports.push_back(exportEntry(item)); });
         }},
        {"lists",
         [&](toml::node& node, const std::string& key) {
           eachTable(node, key, [&](toml::table& item) { entry.lists.push_back(listEntry(item)); });
         }},
    });
    const int line = lineOf(table);
    entry.name = required(name, line, "name");
    entry.confpath = required(confpath, line, "confpath");
    entry.datapath = required(datapath, line, "datapath");
    entry.bulletin = required(bulletin, line, "bulletin");
    return entry;
  }

  ExportEntry exportEntry(toml::table& table) {
    std::optional<Setting> format, file;
    readTable(table, {
        {"format", [&](toml::node& node, const std::string& key) { format = text(node, key); }},
        {"file", [&](toml::node& node, const std::string& key) { file = path(node, key); }},
    });
    const int line = lineOf(table);
    return {required(format, line, "format"), required(file, line, "file")};
  }

  ListEntry listEntry(toml::table& table) {
    ListEntry entry;
    std::optional<Setting> file;
    readTable(table, {
        {"by", [&](toml::node& node, const std::string& key) { entry.by = text(node, key); }},
        {"over", [&](toml::node& node, const std::string& key) { entry.over = text(node, key); }},
        {"count", [&](toml::node& node, const std::string& key) { entry.count = count(node, key); }},
        {"skip", [&](toml::node& node, const std::string& key) { entry.skip = texts(node, key); }},
        {"format", [&](toml::node& node, const std::string& key) { entry.format = text(node, key); }},
        {"file", [&](toml::node& node, const std::string& key) { file = path(node, key); }},
    });
    entry.line = lineOf(table);
    entry.file = required(file, entry.line, "file");
    return entry;
  }

  std::string file_;
  std::filesystem::path base_;
};

}  // namespace

std::string messageOf(const ConfigMistake& mistake) {
  std::string message = mistake.file;
  if (mistake.line > 0) {
    message += ':';
    message += std::to_string(mistake.line);
  }
  return message + ": " + mistake.key + ": " + mistake.words;
}

std::variant<BoardConfig, ConfigMistake> readBoardConfig(std::string_view text, const std::string& file) {
  toml::parse_result parsed = toml::parse(text, file);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return ConfigMistake{file, static_cast<int>(error.source().begin.line), "TOML",
                         std::string(error.description())};
  }
  try {
    return ConfigReader(file).read(parsed.table());
  } catch (const Refusal& refusal) {
    return refusal.mistake;
  }
}

}  // namespace nightly
