#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialects/dialect.h"

namespace view {

/// The dialect a file is read in: the one the command line names, or else
/// the one its name and its first part tell.
dialects::Dialect dialectOfFile(const std::optional<dialects::Dialect>& named, const std::string& path,
                                std::string_view firstPart);

}  // namespace view
