#pragma once

#include "history/database.h"
#include "history/store_result.h"

namespace history {

/// The layout's version that this program writes, in the database's
/// user_version; a store of a lower one is brought up to it.
inline constexpr int kSchemaVersion = 3;

/// Checks that the database is a quellox store this program can keep (its
/// application_id, its version) before anything is written; makes the
/// layout in an empty one and upgrades an older one, each in one
/// transaction; then puts the store in WAL mode, so that a ranking reads
/// while a night is written.
StoreResult<void> prepareSchema(database::Connection& connection);

}  // namespace history
