#include "viewer/files_in_their_dialects.h"

#include <utility>

namespace view {

namespace {

// @X codes only colour and clear, so such a file can stream; every other
// dialect may move the cursor back over what it has drawn.
bool streams(dialects::Dialect dialect) { return dialect == dialects::Dialect::pcb; }

}  // namespace

FilesInTheirDialects::FilesInTheirDialects(MakeScreen makeStreamed, MakeScreen makeDrawn, Leave leave)
    : makeStreamed_(std::move(makeStreamed)), makeDrawn_(std::move(makeDrawn)), leave_(std::move(leave)) {}

void FilesInTheirDialects::startFile(dialects::Dialect dialect) {
  if (!screen_ || streams(dialect) != streamed_) {
    if (screen_) {
      finish();
    }
    streamed_ = streams(dialect);
    screen_ = streamed_ ? makeStreamed_(dialect) : makeDrawn_(dialect);
  }
  screen_->startFile(dialect);
}

void FilesInTheirDialects::finish() {
  if (screen_) {
    screen_->finish();
    leave_();
  }
}

}  // namespace view
