#include "dos_screen/dos_cursor.h"

#include "dos_screen/code_page_437.h"

namespace dos_screen {

DosCursor::Move DosCursor::step(std::uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      column_ = 0;
      return Move::rowStart;
    case kLineFeed:
      return Move::down;
    case kBackspace:
      if (column_ == 0) {
        return Move::stayed;
      }
      --column_;
      return Move::left;
    default:
      if (++column_ < width_) {
        return Move::printed;
      }
      column_ = 0;
      return Move::printedThenNewRow;
  }
}

}  // namespace dos_screen
