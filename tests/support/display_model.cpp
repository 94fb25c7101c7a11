#include "support/display_model.h"

#include <cctype>
#include <cstddef>

namespace testing_support {

namespace {

bool isColourCode(std::string_view rest) {
  return rest.size() >= 4 && rest.starts_with("@X") && std::isxdigit(static_cast<unsigned char>(rest[2])) != 0 &&
         std::isxdigit(static_cast<unsigned char>(rest[3])) != 0;
}

}  // namespace

DisplayLine::DisplayLine(std::string_view bytes) {
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string_view rest = bytes.substr(i);
    if (isColourCode(rest)) {
      i += 3;
    } else if (rest.starts_with("@CLS@")) {
      i += 4;
    } else if (bytes[i] == '\b') {
      cursor = cursor > 0 ? cursor - 1 : 0;
    } else {
      if (cursor >= cells_.size()) {
        cells_.resize(cursor + 1, ' ');
      }
      cells_[cursor++] = bytes[i];
    }
  }
}

char DisplayLine::at(int position) const {
  const auto index = static_cast<std::size_t>(position - 1);
  return index < cells_.size() ? cells_[index] : ' ';
}

std::string DisplayLine::shown(int first, int last) const {
  std::string text;
  for (int position = first; position <= last; ++position) {
    text += at(position);
  }
  return text;
}

int DisplayLine::positionOf(std::string_view text) const {
  const auto found = cells_.find(text);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

std::vector<std::string> splitLines(std::string_view bulletin) {
  std::vector<std::string> lines;
  while (true) {
    const auto end = bulletin.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(bulletin);
      return lines;
    }
    lines.emplace_back(bulletin.substr(0, end));
    bulletin.remove_prefix(end + 2);
  }
}

}  // namespace testing_support
