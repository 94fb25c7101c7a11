#include "view/console_file_view.h"

namespace view {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ConsoleFileView::finish() {
  if (!console_.atStartOfRow()) {
    console_.write(kLineEnd, attribute());
  }
}

}  // namespace view
