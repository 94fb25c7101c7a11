#include "nightly/board_page.h"

#include <string_view>

#include "dos_screen/html_text.h"
#include "nightly/night_log.h"

namespace nightly {

namespace {

constexpr std::string_view kTitle = "The board's conferences";

constexpr std::string_view kViewport = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// Dark text on white, links underlined: legible anywhere, printed too.
constexpr std::string_view kStyle =
    "<style>\n"
    "body { font-family: sans-serif; margin: 2em; color: #1a1a1a; background: #fff; }\n"
    "table { border-collapse: collapse; }\n"
    "caption { text-align: left; padding-bottom: 0.5em; }\n"
    "th, td { border: 1px solid #8a8a8a; padding: 0.3em 0.7em; text-align: left; }\n"
    "td.users { text-align: right; }\n"
    "a { color: #0b4ea2; }\n"
    ".failed { color: #a00000; }\n"
    "</style>\n";

void appendCell(std::string& page, std::string_view cell) { page += "<td>" + std::string(cell) + "</td>"; }

void appendRow(std::string& page, const ConferenceRow& row) {
  page += "<tr><th scope=\"row\">" + dos_screen::htmlText(row.name) + "</th>";
  if (row.night) {
    appendCell(page, "<time datetime=\"" + *row.night + "\">" + *row.night + "</time>");
  } else {
    appendCell(page, "<span class=\"failed\">not written tonight</span>");
  }
  page += "<td class=\"users\">" + (row.users ? withThousands(*row.users) : std::string("unknown")) + "</td>";
  std::string links;
  for (const PageLink& link : row.links) {
    links += (links.empty() ? "" : " | ") + std::string("<a href=\"") + dos_screen::htmlText(link.file) + "\">" +
             dos_screen::htmlText(row.name + " " + link.text) + "</a>";
  }
  appendCell(page, links.empty() ? "none" : links);
  page += "</tr>\n";
}

}  // namespace

std::string boardPage(const std::vector<ConferenceRow>& rows) {
  std::string page(dos_screen::kHtmlPageStart);
  page += kViewport;
  page += "<title>" + std::string(kTitle) + "</title>\n" + std::string(kStyle) + "</head>\n<body>\n<main>\n";
  page += "<h1>" + std::string(kTitle) + "</h1>\n";
  page += "<table>\n<caption>Each conference's night, its users, and its pages</caption>\n";
  page +=
      "<thead><tr><th scope=\"col\">Conference</th><th scope=\"col\">Night</th>"
      "<th scope=\"col\">Users</th><th scope=\"col\">Pages</th></tr></thead>\n<tbody>\n";
  for (const ConferenceRow& row : rows) {
    appendRow(page, row);
  }
  page += "</tbody>\n</table>\n</main>\n";
  page += dos_screen::kHtmlPageEnd;
  return page;
}

}  // namespace nightly
