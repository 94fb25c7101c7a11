#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dos_screen/code_page_437.h"
#include "dos_screen/html_text.h"
#include "dos_screen/text_colours.h"
#include "exports/screen_exports.h"

namespace view {

namespace {

// The 16 colours of VGA text mode, in IBM order.
constexpr std::array<std::string_view, 16> kVgaPalette{
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};
constexpr std::size_t kBackgroundColours = 8;

// Every row one line high and every glyph one cell wide: the line is as
// high as the font, and the spans are blocks so that their backgrounds
// meet from row to row.
constexpr std::string_view kStyle =
    "body{margin:1em;background:#000000}\n"
    "pre{display:inline-block;margin:0;padding:0;background:#000000;color:#aaaaaa;"
    "font-family:\"Px437 IBM VGA 8x16\",\"Perfect DOS VGA 437\",\"DejaVu Sans Mono\",monospace;"
    "font-size:16px;line-height:1.2;font-variant-ligatures:none}\n"
    "pre span{display:inline-block;vertical-align:top}\n"
    ".k{animation:blink 1s step-end infinite}\n"
    "@keyframes blink{50%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";

void appendPaletteClasses(std::string& out) {
  for (std::size_t colour = 0; colour < kVgaPalette.size(); ++colour) {
    out += ".f" + std::to_string(colour) + "{color:" + std::string(kVgaPalette[colour]) + "}\n";
  }
  for (std::size_t colour = 0; colour < kBackgroundColours; ++colour) {
    out += ".b" + std::to_string(colour) + "{background:" + std::string(kVgaPalette[colour]) + "}\n";
  }
}

void openSpan(std::uint8_t attribute, std::string& out) {
  out += "<span class=\"f";
  out += std::to_string(attribute & dos_screen::kForegroundBits);
  out += " b";
  out += std::to_string((attribute & dos_screen::kBackgroundBits) >> dos_screen::kBackgroundShift);
  if ((attribute & dos_screen::kBlinkBit) != 0) {
    out += " k";
  }
  out += "\">";
}

}  // namespace

// The row's glyphs and colours are escaped once for the whole page.
HtmlExport::HtmlExport(std::string title, std::string author)
    : title_(std::move(title)), author_(std::move(author)) {
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
    std::string escaped;
    dos_screen::appendHtmlText(dos_screen::glyphOf(static_cast<std::uint8_t>(byte)), escaped);
    // Every glyph fits its slot (the longest is "&quot;"); the test of every
    // byte's glyph in the page would show one cut short.
    const std::size_t length = std::min(escaped.size(), EscapedGlyph::kSize);
    std::copy_n(escaped.begin(), length, glyphs_[byte].bytes.begin());
    glyphs_[byte].length = static_cast<std::uint8_t>(length);
  }
  for (std::size_t attribute = 0; attribute < spanOpenings_.size(); ++attribute) {
    openSpan(static_cast<std::uint8_t>(attribute), spanOpenings_[attribute]);
  }
}

void HtmlExport::begin(std::string& out) {
  out += dos_screen::kHtmlPageStart;
  out += "<meta name=\"viewport\" content=\"width=device-width\">\n"
         "<meta name=\"generator\" content=\"quellox-view\">\n";
  if (!author_.empty()) {
    out += "<meta name=\"author\" content=\"";
    dos_screen::appendHtmlText(author_, out);
    out += "\">\n";
  }
  out += "<title>";
  dos_screen::appendHtmlText(title_, out);
  out += "</title>\n<style>\n";
  out += kStyle;
  appendPaletteClasses(out);
  out += "</style>\n</head>\n<body>\n<pre>";
}

void HtmlExport::row(const ScreenRow& row, std::string& out) {
  std::size_t column = 0;
  while (column < row.size()) {
    const std::uint8_t attribute = row[column].attribute;
    out += spanOpenings_[attribute];
    std::array<char, kScreenColumns * EscapedGlyph::kSize> text;
    std::size_t length = 0;
    for (; column < row.size() && row[column].attribute == attribute; ++column) {
      const EscapedGlyph& glyph = glyphs_[row[column].byte];
      std::memcpy(text.data() + length, glyph.bytes.data(), glyph.bytes.size());
      length += glyph.length;
    }
    out.append(text.data(), length);
    out += "</span>";
  }
  out += '\n';
}

std::optional<std::string> HtmlExport::end(std::string& out) {
  out += "</pre>\n";
  out += dos_screen::kHtmlPageEnd;
  return std::nullopt;
}

}  // namespace view
