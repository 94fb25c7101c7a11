#pragma once

#include "viewer/view_request.h"

namespace view {

/// The render check of the one file of `options`: the screen its dialect
/// draws against each host's reading of it, written to standard output as
/// text or JSON; answers the exit code (0 every host shows it as meant,
/// 1 one does not, or the file could not be read).
int checkFile(const ViewOptions& options);

}  // namespace view
