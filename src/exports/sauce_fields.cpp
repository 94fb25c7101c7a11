#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/code_page_437.h"
#include "exports/screen_exports.h"

namespace view {

namespace {

std::string todaysDate() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const auto digits = [](int number, std::size_t width) {
    const std::string text = std::to_string(number);
    return std::string(width - std::min(width, text.size()), '0') + text;
  };
  return digits(static_cast<int>(today.year()), 4) + digits(static_cast<int>(static_cast<unsigned>(today.month())), 2) +
         digits(static_cast<int>(static_cast<unsigned>(today.day())), 2);
}

}  // namespace

std::optional<std::string> sauceFieldsFor(const std::optional<std::string>& title, std::string_view defaultTitle,
                                          std::string_view author, std::string_view group, SauceFields& sauce) {
  struct Field {
    std::string_view option;
    std::string_view given;
    std::size_t length;
    std::string* into;
  };
  const bool titleGiven = title.has_value();
  const std::vector<Field> fields{
      {"--title", titleGiven ? std::string_view(*title) : defaultTitle, SauceFields::kTitleLength, &sauce.title},
      {"--author", author, SauceFields::kAuthorLength, &sauce.author},
      {"--group", group, SauceFields::kGroupLength, &sauce.group},
  };
  for (const Field& field : fields) {
    *field.into = dos_screen::codePage437Of(field.given);
    const bool defaulted = field.option == "--title" && !titleGiven;
    if (field.into->size() > field.length && !defaulted) {
      return std::string(field.option) + " has room for " + std::to_string(field.length) +
             " characters in the SAUCE record";
    }
    field.into->resize(std::min(field.into->size(), field.length));
  }
  sauce.date = todaysDate();
  return std::nullopt;
}

}  // namespace view
