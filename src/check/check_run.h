#pragma once

#include "view/view_options.h"

namespace check {

/// The render check of the files of `options`, each read as each host reads
/// it against the screen its dialect draws, written to standard output as
/// text or JSON in the files' order, `options.jobs` files checked at once.
/// Answers the exit code: 0 every host judged shows every file as meant,
/// 1 one does not, or a file could not be read (the others are still
/// checked), or standard output failed.
int checkFiles(const view::ViewOptions& options);

}  // namespace check
