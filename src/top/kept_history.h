#pragma once

#include <span>
#include <string>

#include "history/store.h"
#include "platform/files.h"
#include "top/ranked_list.h"
#include "top/top_options.h"

namespace top {

/// Opens the store of --history, or stops the run as a failed check does:
/// a line in words on the console, then the report of its place.
history::Store openStoreOrStop(const std::string& path, std::span<const platform::FileIdentity> inputs);

/// Stops the run at the store's failure, as above.
[[noreturn]] void stopAtStoreFailure(const history::StoreFailure& failure, const std::string& path);

/// The night that the run records and ranks up to: --night, else today.
history::Night nightOfRun(const TopOptions& options);

/// The list of what changed in the window of --over, from the store.
RankedList windowList(history::Store& store, const TopOptions& options, bool withSeries);

}  // namespace top
