#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "dos_screen/html_text.h"
#include "dialects/shown_text.h"
#include "top/ranked_list.h"

namespace top {

namespace {

struct FieldTitle {
  std::string_view key;      // CSV's header and JSON's names
  std::string_view heading;  // the web table's
};

constexpr std::array kFields{
    FieldTitle{"rank", "Rank"},   FieldTitle{"name", "Name"},          FieldTitle{"location", "Location"},
    FieldTitle{"files", "Files"}, FieldTitle{"upk", "Kilobytes up"}, FieldTitle{"posted", "Messages posted"},
};

constexpr std::string_view kCsvLineEnd = "\r\n";

// A field with a comma, a quote or a line break goes in quotes, its quotes doubled.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char character : text) {
    quoted += character;
    if (character == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += character;
    }
  }
  return out + "\"";
}

class CsvData final : public ListData {
 public:
  std::string begin(const RankedList&) const override {
    std::string header;
    for (const FieldTitle& field : kFields) {
      if (!header.empty()) {
        header += ',';
      }
      header += field.key;
    }
    return header + std::string(kCsvLineEnd);
  }

  std::string row(const RankedUser& user, std::size_t rank, bool) const override {
    return std::to_string(rank) + "," + csvField(dialects::shownText(user.name)) + "," + csvField(dialects::shownText(user.location)) +
           "," + std::to_string(user.monthFiles) + "," + std::to_string(user.monthUploadK) + "," +
           std::to_string(user.posted) + std::string(kCsvLineEnd);
  }

  std::string end(const RankedList&) const override { return ""; }
};

class JsonData final : public ListData {
 public:
  std::string begin(const RankedList&) const override { return "["; }

  std::string row(const RankedUser& user, std::size_t rank, bool first) const override {
    return std::string(first ? "\n" : ",\n") + "  {\"rank\": " + std::to_string(rank) +
           ", \"name\": " + jsonString(dialects::shownText(user.name)) + ", \"location\": " +
           jsonString(dialects::shownText(user.location)) + ", \"files\": " + std::to_string(user.monthFiles) +
           ", \"upk\": " + std::to_string(user.monthUploadK) + ", \"posted\": " + std::to_string(user.posted) + "}";
  }

  std::string end(const RankedList& list) const override { return list.users.empty() ? "]\n" : "\n]\n"; }
};

class HtmlData final : public ListData {
 public:
  std::string begin(const RankedList& list) const override {
    const std::string title = dos_screen::htmlText(titleOf(list) + ": " + dialects::shownCallerText(list.conferenceName));
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        title + "</title>\n</head>\n<body>\n<table>\n<caption>" + title + " (" + dos_screen::htmlText(countLineOf(list)) +
        ")</caption>\n<thead>\n<tr>";
    for (const FieldTitle& field : kFields) {
      page += "<th scope=\"col\">" + std::string(field.heading) + "</th>";
    }
    return page + "</tr>\n</thead>\n<tbody>\n";
  }

  // The name heads its row: a screen reader says whose figures they are.
  std::string row(const RankedUser& user, std::size_t rank, bool) const override {
    return "<tr><td>" + std::to_string(rank) + "</td><th scope=\"row\">" + dos_screen::htmlText(dialects::shownText(user.name)) +
           "</th><td>" + dos_screen::htmlText(dialects::shownText(user.location)) + "</td><td>" + std::to_string(user.monthFiles) +
           "</td><td>" + std::to_string(user.monthUploadK) + "</td><td>" + std::to_string(user.posted) +
           "</td></tr>\n";
  }

  std::string end(const RankedList&) const override { return "</tbody>\n</table>\n</body>\n</html>\n"; }
};

}  // namespace

std::string titleOf(const RankedList& list) {
  std::string_view who;
  switch (list.by) {
    case RankedField::posted: who = "Posters"; break;
    case RankedField::files: who = "Uploaders"; break;
    case RankedField::uploadK: who = "Uploaders by Kilobytes"; break;
  }
  return list.count == 0 ? "Top " + std::string(who) : "Top " + std::to_string(list.count) + " " + std::string(who);
}

std::string countLineOf(const RankedList& list) {
  return std::to_string(list.users.size()) + " ranked of " + std::to_string(list.userCount) + " users";
}

const ListData& csvData() {
  static const CsvData data;
  return data;
}

const ListData& jsonData() {
  static const JsonData data;
  return data;
}

const ListData& htmlData() {
  static const HtmlData data;
  return data;
}

}  // namespace top
