#include "view/console_file_view.h"

#include "dos_screen/code_page_437.h"

namespace view {

void ConsoleFileView::finish() {
  if (!console_.atStartOfRow()) {
    console_.write(dos_screen::kLineEnd, attribute());
  }
}

}  // namespace view
