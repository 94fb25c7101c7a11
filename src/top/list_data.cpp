#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/html_text.h"
#include "dos_screen/json_text.h"
#include "dialects/shown_text.h"
#include "top/activity_charts.h"
#include "top/ranked_list.h"

namespace top {

namespace {

using dos_screen::jsonString;

struct FieldTitle {
  std::string_view key;      // CSV's header and JSON's names
  std::string_view heading;  // the web table's
};

constexpr std::array kFields{
    FieldTitle{"rank", "Rank"},   FieldTitle{"name", "Name"},          FieldTitle{"location", "Location"},
    FieldTitle{"files", "Files"}, FieldTitle{"upk", "Kilobytes up"}, FieldTitle{"posted", "Messages posted"},
};

// Over a window, after the columns of every list: the window's first and
// last night, the nights the store holds of it and its length, whether
// messages posted went down, and the ranked figure night by night.
constexpr std::array<std::string_view, 6> kWindowKeys{"first_night", "last_night", "nights", "window_nights",
                                                      "posted_fell", "series"};

constexpr std::string_view kCsvLineEnd = "\r\n";

// "2027-01-06:3 2027-01-07:0": each recorded night and the change on it.
std::string seriesText(const ListWindow& window, const RankedUser& user) {
  std::string text;
  for (std::size_t at = 0; at < window.recordedNights.size(); ++at) {
    if (!text.empty()) {
      text += ' ';
    }
    text += history::textOf(window.recordedNights[at]) + ":" + std::to_string(at < user.series.size() ? user.series[at] : 0);
  }
  return text;
}

std::string jsonSeries(const ListWindow& window, const RankedUser& user) {
  std::string text = "{";
  for (std::size_t at = 0; at < window.recordedNights.size(); ++at) {
    text += std::string(at == 0 ? "" : ", ") + "\"" + history::textOf(window.recordedNights[at]) +
            "\": " + std::to_string(at < user.series.size() ? user.series[at] : 0);
  }
  return text + "}";
}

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

// What a chart of the ranked figure shows, in words.
std::string_view figureWordsOf(RankedField by) {
  switch (by) {
    case RankedField::posted: return "messages posted";
    case RankedField::files: return "files uploaded";
    case RankedField::uploadK: return "kilobytes uploaded";
  }
  return "messages posted";
}

class CsvData final : public ListData {
 public:
  std::string begin(const RankedList& list) const override {
    std::string header;
    for (const FieldTitle& field : kFields) {
      if (!header.empty()) {
        header += ',';
      }
      header += field.key;
    }
    if (list.window) {
      for (const std::string_view key : kWindowKeys) {
        header += ',';
        header += key;
      }
    }
    return header + std::string(kCsvLineEnd);
  }

  std::string row(const RankedList& list, const RankedUser& user, std::size_t rank, bool) const override {
    std::string text = std::to_string(rank) + "," + csvField(dialects::shownText(user.name)) + "," +
                       csvField(dialects::shownText(user.location)) + "," + std::to_string(user.monthFiles) + "," +
                       std::to_string(user.monthUploadK) + "," + std::to_string(user.posted);
    if (const auto& window = list.window) {
      for (const std::string& field :
           {history::textOf(window->nights.first()), history::textOf(window->nights.last),
            std::to_string(window->recorded()), std::to_string(window->nights.length),
            std::string(user.postedFell ? "true" : "false"), seriesText(*window, user)}) {
        text += ',';
        text += field;
      }
    }
    return text + std::string(kCsvLineEnd);
  }

  std::string end(const RankedList&) const override { return ""; }
};

class JsonData final : public ListData {
 public:
  std::string begin(const RankedList&) const override { return "["; }

  std::string row(const RankedList& list, const RankedUser& user, std::size_t rank, bool first) const override {
    std::string text = std::string(first ? "\n" : ",\n") + "  {\"rank\": " + std::to_string(rank) +
                       ", \"name\": " + jsonString(dialects::shownText(user.name)) + ", \"location\": " +
                       jsonString(dialects::shownText(user.location)) + ", \"files\": " +
                       std::to_string(user.monthFiles) + ", \"upk\": " + std::to_string(user.monthUploadK) +
                       ", \"posted\": " + std::to_string(user.posted);
    if (const auto& window = list.window) {
      text += ", \"first_night\": \"" + history::textOf(window->nights.first()) + "\", \"last_night\": \"" +
              history::textOf(window->nights.last) + "\", \"nights\": " + std::to_string(window->recorded()) +
              ", \"window_nights\": " + std::to_string(window->nights.length) +
              ", \"posted_fell\": " + (user.postedFell ? "true" : "false") + ", \"series\": " + jsonSeries(*window, user);
    }
    return text + "}";
  }

  std::string end(const RankedList& list) const override { return list.users.empty() ? "]\n" : "\n]\n"; }
};

class HtmlData final : public ListData {
 public:
  std::string begin(const RankedList& list) const override {
    const std::string title = dos_screen::htmlText(titleOf(list) + ": " + dialects::shownCallerText(list.conferenceName));
    std::string page =
        std::string(dos_screen::kHtmlPageStart) +
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        title + "</title>\n</head>\n<body>\n<table>\n<caption>" + title + " (" + dos_screen::htmlText(countLineOf(list)) +
        (list.window ? "; " + dos_screen::htmlText(windowLineOf(*list.window)) : std::string()) +
        ")</caption>\n<thead>\n<tr>";
    for (const FieldTitle& field : kFields) {
      page += "<th scope=\"col\">" + std::string(field.heading) + "</th>";
    }
    if (list.window) {
      page += "<th scope=\"col\">Night by night</th>";
    }
    return page + "</tr>\n</thead>\n<tbody>\n";
  }

  // The name heads its row: a screen reader says whose figures they are.
  std::string row(const RankedList& list, const RankedUser& user, std::size_t rank, bool) const override {
    std::string text = "<tr><td>" + std::to_string(rank) + "</td><th scope=\"row\">" +
                       dos_screen::htmlText(dialects::shownText(user.name)) + "</th><td>" +
                       dos_screen::htmlText(dialects::shownText(user.location)) + "</td><td>" +
                       std::to_string(user.monthFiles) + "</td><td>" + std::to_string(user.monthUploadK) + "</td><td>" +
                       std::to_string(user.posted) + "</td>";
    if (list.window) {
      const std::string label = dialects::shownText(user.name) + "'s " + std::string(figureWordsOf(list.by)) +
                                " night by night: " + spokenValues(user.series);
      text += "<td>" + sparklineSvg(user.series, label) + "</td>";
    }
    return text + "</tr>\n";
  }

  // Over a window, the charts' numbers follow the list: the conference's
  // totals drawn and tabled, and each listed user's night by night.
  std::string end(const RankedList& list) const override {
    std::string page = "</tbody>\n</table>\n";
    if (list.window) {
      page += totalsSection(list) + usersNightsTable(list);
    }
    return page + std::string(dos_screen::kHtmlPageEnd);
  }

 private:
  static std::string nightHeadings(const ListWindow& window) {
    std::string row;
    for (const history::Night night : window.recordedNights) {
      row += "<th scope=\"col\">" + history::textOf(night) + "</th>";
    }
    return row;
  }

  static std::string valueCells(const std::vector<std::int64_t>& values) {
    std::string cells;
    for (const std::int64_t value : values) {
      cells += "<td>" + std::to_string(value) + "</td>";
    }
    return cells;
  }

  static std::string totalsSection(const RankedList& list) {
    const ListWindow& window = *list.window;
    const std::string caption = "The conference's " + std::string(figureWordsOf(list.by)) + " night by night";
    return "<figure>\n" + barChartSvg(window.totals, caption + ": " + spokenValues(window.totals)) +
           "\n<table>\n<caption>" + caption + "</caption>\n<thead>\n<tr><td></td>" + nightHeadings(window) +
           "</tr>\n</thead>\n<tbody>\n<tr><th scope=\"row\">All users</th>" + valueCells(window.totals) +
           "</tr>\n</tbody>\n</table>\n</figure>\n";
  }

  static std::string usersNightsTable(const RankedList& list) {
    std::string table = "<table>\n<caption>Each listed user's " + std::string(figureWordsOf(list.by)) +
                        " night by night</caption>\n<thead>\n<tr><th scope=\"col\">User</th>" +
                        nightHeadings(*list.window) + "</tr>\n</thead>\n<tbody>\n";
    for (const RankedUser& user : list.users) {
      table += "<tr><th scope=\"row\">" + dos_screen::htmlText(dialects::shownText(user.name)) + "</th>" +
               valueCells(user.series) + "</tr>\n";
    }
    return table + "</tbody>\n</table>\n";
  }
};

std::string_view windowTitleOf(history::Span span) {
  switch (span) {
    case history::Span::night: return "of the Night";
    case history::Span::week: return "of the Week";
    case history::Span::month: return "of the Month";
    case history::Span::days30: return "of 30 Nights";
    case history::Span::year: return "of the Year";
    case history::Span::all: break;
  }
  return "";
}

}  // namespace

std::string titleOf(const RankedList& list) {
  std::string_view who;
  switch (list.by) {
    case RankedField::posted: who = "Posters"; break;
    case RankedField::files: who = "Uploaders"; break;
    case RankedField::uploadK: who = "Uploaders by Kilobytes"; break;
  }
  const std::string top =
      list.count == 0 ? "Top " + std::string(who) : "Top " + std::to_string(list.count) + " " + std::string(who);
  return list.window ? top + " " + std::string(windowTitleOf(list.window->span)) : top;
}

std::string windowLineOf(const ListWindow& window) {
  const history::WindowNights& nights = window.nights;
  const std::string dates = nights.length == 1 ? history::textOf(nights.last)
                                               : history::textOf(nights.first()) + " to " + history::textOf(nights.last);
  return dates + ", " + std::to_string(window.recorded()) + " of " + std::to_string(nights.length) +
         (nights.length == 1 ? " night" : " nights");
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
