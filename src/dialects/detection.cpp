#include "dialects/detection.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "dos_screen/utf8.h"

namespace dialects {

namespace {

bool isUpperHex(char byte) { return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F'); }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Mystic 1.10 reads |00-|23 as colours.
constexpr int kHighestMysticPipe = 23;

// Whether `code` starts somewhere in the bytes and `follows` holds for
// the bytes after it.
template <class Follows>
bool holds(std::string_view bytes, std::string_view code, std::size_t followLength, Follows follows) {
  for (std::size_t at = bytes.find(code); at != std::string_view::npos; at = bytes.find(code, at + 1)) {
    const std::string_view after = bytes.substr(at + code.size());
    if (after.size() >= followLength && follows(after)) {
      return true;
    }
  }
  return false;
}

// Text with characters of more than one byte, every one of them UTF-8.
bool isUtf8Text(std::string_view bytes) {
  bool wide = false;
  while (!bytes.empty()) {
    const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(bytes);
    if (!character.codePoint) {
      // A character that the end of the bytes read cuts short still counts.
      return bytes.size() < 4 && wide;
    }
    wide = wide || character.length > 1;
    bytes.remove_prefix(character.length);
  }
  return wide;
}

bool holdsCodesOf(Dialect dialect, std::string_view bytes) {
  switch (dialect) {
    case Dialect::ansi:
      return bytes.find("\x1b[") != std::string_view::npos;
    case Dialect::ansiUtf8:
      return holdsCodesOf(Dialect::ansi, bytes) && isUtf8Text(bytes);
    case Dialect::avatar:
      return holds(bytes, "\x16", 1, [](std::string_view after) { return after[0] >= 1 && after[0] <= 8; });
    case Dialect::ctrlA:
      return holds(bytes, "\x01", 1, [](std::string_view after) {
        return std::string_view("KRGYBMCWHINLZkrgybmcwhinl01234567").find(after[0]) != std::string_view::npos;
      });
    case Dialect::pcb:
      return holds(bytes, "@X", 2,
                   [](std::string_view after) { return isUpperHex(after[0]) && isUpperHex(after[1]); });
    case Dialect::wildcat:
      return holds(bytes, "@", 3, [](std::string_view after) {
        return isUpperHex(after[0]) && isUpperHex(after[1]) && after[2] == '@';
      });
    case Dialect::pipe:
    case Dialect::mystic:
      return holds(bytes, "|", 2, [](std::string_view after) { return isDigit(after[0]) && isDigit(after[1]); });
    case Dialect::wwiv:
      return holdsCodesOf(Dialect::pipe, bytes) ||
             holds(bytes, "\x03", 1, [](std::string_view after) { return isDigit(after[0]); });
  }
  return false;
}

// How many codes of the pipe family a dialect would leave as text: "|"
// and two capitals (Mystic's own codes, such as |CL) under plain pipe,
// pipe codes past |23 under Mystic's.
std::size_t pipeCodesShownAsText(Dialect dialect, std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find('|'); at != std::string_view::npos && at + 2 < bytes.size();
       at = bytes.find('|', at + 1)) {
    const char first = bytes[at + 1];
    const char second = bytes[at + 2];
    const bool ownCode = first >= 'A' && first <= 'Z' && ((second >= 'A' && second <= 'Z') || isDigit(second));
    const bool pastMystic =
        isDigit(first) && isDigit(second) && (first - '0') * 10 + (second - '0') > kHighestMysticPipe;
    count += dialect == Dialect::mystic ? pastMystic : ownCode;
  }
  return count;
}

struct Extension {
  std::string_view ending;
  std::span<const Dialect> candidates;
};

constexpr std::array kPcb{Dialect::pcb};
constexpr std::array kBbs{Dialect::pcb, Dialect::wildcat};
constexpr std::array kAsc{Dialect::ctrlA, Dialect::pipe, Dialect::mystic};
constexpr std::array kMsg{Dialect::ctrlA, Dialect::wwiv};
constexpr std::array kAns{Dialect::ansiUtf8, Dialect::ansi};
constexpr std::array kAvt{Dialect::avatar};
constexpr std::array kAny{Dialect::ansiUtf8, Dialect::ansi, Dialect::avatar, Dialect::ctrlA,
                          Dialect::pcb,      Dialect::wildcat, Dialect::pipe};

constexpr std::array kExtensions{
    Extension{".pcb", kPcb}, Extension{".bbs", kBbs}, Extension{".asc", kAsc},
    Extension{".msg", kMsg}, Extension{".ans", kAns}, Extension{".avt", kAvt},
};

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::ranges::equal(name.substr(name.size() - ending.size()), ending,
                            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

// Of the pipe family's dialects among the candidates, the one that leaves
// the fewest of the file's codes as text; plain pipe where both leave as
// many.
Dialect bestPipeOf(std::span<const Dialect> candidates, std::string_view bytes) {
  if (std::ranges::find(candidates, Dialect::mystic) == candidates.end()) {
    return Dialect::pipe;
  }
  return pipeCodesShownAsText(Dialect::mystic, bytes) < pipeCodesShownAsText(Dialect::pipe, bytes) ? Dialect::mystic
                                                                                                    : Dialect::pipe;
}

}  // namespace

Dialect detectedDialect(std::string_view fileName, std::string_view firstBytes) {
  std::span<const Dialect> candidates = kAny;
  for (const Extension& extension : kExtensions) {
    if (endsWithIgnoringCase(fileName, extension.ending)) {
      candidates = extension.candidates;
    }
  }
  for (const Dialect dialect : candidates) {
    if (holdsCodesOf(dialect, firstBytes)) {
      return dialect == Dialect::pipe ? bestPipeOf(candidates, firstBytes) : dialect;
    }
  }
  // No code at all: one the extension names, and for ANSI code page 437.
  if (candidates.data() != kAny.data()) {
    return candidates.back() == Dialect::ansi ? Dialect::ansi : candidates.front();
  }
  return Dialect::pcb;
}

}  // namespace dialects
