#include "dialects/dialect.h"

#include <array>
#include <cstddef>

namespace dialects {

namespace {

struct NamedDialect {
  Dialect dialect;
  std::string_view name;
};

constexpr std::array kNamedDialects{
    NamedDialect{Dialect::pcb, "pcb"},         NamedDialect{Dialect::wildcat, "wildcat"},
    NamedDialect{Dialect::ctrlA, "ctrla"},     NamedDialect{Dialect::pipe, "pipe"},
    NamedDialect{Dialect::mystic, "mystic"},   NamedDialect{Dialect::wwiv, "wwiv"},
    NamedDialect{Dialect::avatar, "avatar"},   NamedDialect{Dialect::ansi, "ansi"},
    NamedDialect{Dialect::ansiUtf8, "ansi-utf8"},
};

constexpr std::array kEveryDialect = [] {
  std::array<Dialect, kNamedDialects.size()> dialects{};
  for (std::size_t i = 0; i < kNamedDialects.size(); ++i) {
    dialects[i] = kNamedDialects[i].dialect;
  }
  return dialects;
}();

}  // namespace

std::span<const Dialect> everyDialect() { return kEveryDialect; }

std::string_view nameOf(Dialect dialect) {
  for (const NamedDialect& named : kNamedDialects) {
    if (named.dialect == dialect) {
      return named.name;
    }
  }
  return {};
}

std::optional<Dialect> dialectNamed(std::string_view name) {
  for (const NamedDialect& named : kNamedDialects) {
    if (named.name == name) {
      return named.dialect;
    }
  }
  return std::nullopt;
}

}  // namespace dialects
