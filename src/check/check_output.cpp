#include "check/check_output.h"

#include <string_view>

#include "dos_screen/code_page_437.h"
#include "dos_screen/json_text.h"
#include "dos_screen/message_text.h"

namespace check {

namespace {

using dialects::CellLook;
using dialects::Difference;
using dialects::HostFinding;
using dos_screen::jsonString;

CellLook meantLook(const HostFinding& host, const Difference& difference) {
  return dialects::lookOf(difference.meant.byte, difference.meant.attribute, host.meantBit7());
}

CellLook shownLook(const HostFinding& host, const Difference& difference) {
  return dialects::lookOf(difference.shown.byte, difference.shown.attribute, host.shownBit7());
}

// "'A' light grey on blue, blinking"
std::string lookInWords(const CellLook& look) {
  std::string words = "'";
  words += dos_screen::glyphOf(look.glyph);
  words += "' ";
  words += dialects::colourName(look.foreground);
  words += " on ";
  words += dialects::colourName(look.background);
  if (look.blink) {
    words += ", blinking";
  }
  return words;
}

// "synchronet, with @X codes turned on, to syncterm"
std::string hostWithCondition(const HostFinding& host) {
  std::string words(host.host().name);
  if (!host.reading().condition.empty()) {
    words += ", " + std::string(host.reading().condition);
  }
  if (host.terminal()) {
    words += ", to " + std::string(host.terminal()->name);
  }
  return words;
}

// "the SAUCE record gives 132 columns, xterm has 80"
std::string widthInWords(const HostFinding& host) {
  return "the SAUCE record gives " + std::to_string(*host.sauceColumns()) + " columns, " +
         std::string(host.terminal()->name) + " has " + std::to_string(host.terminal()->terminal.columns);
}

std::string_view formatFor(const dialects::Host& host) { return dialects::nameOf(host.ownFormat); }

// "38 rows where 21 are meant"
std::string rowsInWords(const HostFinding& host) {
  const auto rows = [](long long count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); };
  return rows(host.rowsShown()) + " where " + std::to_string(host.rowsMeant()) +
         (host.rowsMeant() == 1 ? " is" : " are") + " meant";
}

std::string hostLine(const HostFinding& host) {
  std::string line = "  " + hostWithCondition(host) + " (reads it as " +
                     std::string(dialects::nameOf(host.reading().readAs)) +
                     (host.reading().native ? "" : ", as text") + "): ";
  if (host.asMeant()) {
    return line + "shows it as meant\n";
  }
  line += "shows it otherwise";
  if (host.failure()) {
    line += ", draws nothing: " + *host.failure();
  }
  if (host.differingCells() > 0) {
    line += ", " + std::to_string(host.differingCells()) + (host.differingCells() == 1 ? " cell differs" : " cells differ");
  }
  if (host.rowsShown() != host.rowsMeant()) {
    line += ", shows " + rowsInWords(host);
  }
  if (host.sauceColumns()) {
    line += ", " + widthInWords(host);
  }
  return line + "; --format " + std::string(formatFor(host.host())) + " writes one in its own codes\n";
}

// "wwiv: does not read pcb files; --format wwiv writes one that it does"
std::string notReadingLine(const dialects::Host& host, dialects::Dialect dialect) {
  return std::string(host.name) + ": does not read " + std::string(dialects::nameOf(dialect)) +
         " files; --format " + std::string(formatFor(host)) + " writes one that it does";
}

std::string jsonLook(const CellLook& look) {
  return "{\"glyph\": " + jsonString(dos_screen::glyphOf(look.glyph)) + ", \"byte\": " + std::to_string(look.glyph) +
         ", \"foreground\": " + std::to_string(look.foreground) + ", \"background\": " +
         std::to_string(look.background) + ", \"blink\": " + (look.blink ? "true" : "false") + "}";
}

std::string jsonHost(const HostFinding& host) {
  std::string json = "    {\"host\": " + jsonString(host.host().name) +
                     ", \"terminal\": " + (host.terminal() ? jsonString(host.terminal()->name) : "null") +
                     ", \"reads_as\": " + jsonString(dialects::nameOf(host.reading().readAs)) +
                     ", \"as_text\": " + (host.reading().native ? "false" : "true") + ", \"condition\": " +
                     (host.reading().condition.empty() ? "null" : jsonString(host.reading().condition)) +
                     ", \"format\": " + jsonString(formatFor(host.host())) +
                     ", \"as_meant\": " + (host.asMeant() ? "true" : "false") +
                     ", \"differing_cells\": " + std::to_string(host.differingCells()) +
                     ", \"rows_meant\": " + std::to_string(host.rowsMeant()) +
                     ", \"rows_shown\": " + std::to_string(host.rowsShown()) +
                     ", \"failure\": " + (host.failure() ? jsonString(*host.failure()) : "null") +
                     ", \"sauce_columns\": " + (host.sauceColumns() ? std::to_string(*host.sauceColumns()) : "null") +
                     ", \"differences\": [";
  const char* separator = "";
  for (const Difference& difference : host.firstDifferences()) {
    json += separator;
    json += "\n      {\"row\": " + std::to_string(difference.row) + ", \"column\": " +
            std::to_string(difference.column) + ", \"meant\": " + jsonLook(meantLook(host, difference)) +
            ", \"shown\": " + jsonLook(shownLook(host, difference)) + "}";
    separator = ",";
  }
  return json + "]}";
}

}  // namespace

std::string checkAsText(const CheckReport& report) {
  std::string text = dos_screen::escapedForMessage(report.file) + " (" + std::string(dialects::nameOf(report.dialect)) +
                     "):\n";
  for (const dialects::Trap trap : report.traps) {
    text += "  trap: " + std::string(dialects::trapWords(trap)) + "\n";
  }
  for (const HostFinding* host : report.hosts) {
    text += hostLine(*host);
    for (const Difference& difference : host->firstDifferences()) {
      text += "    row " + std::to_string(difference.row) + ", column " + std::to_string(difference.column) +
              ": meant " + lookInWords(meantLook(*host, difference)) + ", shown " +
              lookInWords(shownLook(*host, difference)) + "\n";
    }
  }
  for (const dialects::Host* host : report.notReading) {
    text += "  " + notReadingLine(*host, report.dialect) + "\n";
  }
  return text;
}

std::string checkAsJson(const CheckReport& report) {
  std::string json = "{\"file\": " + jsonString(dos_screen::escapedForMessage(report.file)) +
                     ", \"dialect\": " + jsonString(dialects::nameOf(report.dialect)) + ",\n  \"traps\": [";
  const char* separator = "";
  for (const dialects::Trap trap : report.traps) {
    json += separator;
    json += "\n    {\"trap\": " + jsonString(dialects::trapName(trap)) +
            ", \"says\": " + jsonString(dialects::trapWords(trap)) + "}";
    separator = ",";
  }
  json += "],\n  \"hosts\": [\n";
  separator = "";
  for (const HostFinding* host : report.hosts) {
    json += separator + jsonHost(*host);
    separator = ",\n";
  }
  json += "\n  ],\n  \"not_reading\": [";
  separator = "";
  for (const dialects::Host* host : report.notReading) {
    json += separator;
    json += "\n    {\"host\": " + jsonString(host->name) + ", \"format\": " + jsonString(formatFor(*host)) +
            ", \"says\": " + jsonString(notReadingLine(*host, report.dialect)) + "}";
    separator = ",";
  }
  return json + "]}";
}

std::string failureAsJson(std::string_view file, std::string_view reason) {
  return "{\"file\": " + jsonString(dos_screen::escapedForMessage(file)) + ", \"error\": " + jsonString(reason) + "}";
}

}  // namespace check
