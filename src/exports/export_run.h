#pragma once

#include "viewer/view_request.h"

namespace view {

/// Exports the one file of `options` in its format, into its output (the
/// named file taking the export's place only once it is complete, or
/// standard output); answers the exit code.
int exportFile(const ViewOptions& options);

}  // namespace view
