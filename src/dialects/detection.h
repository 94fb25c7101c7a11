#pragma once

#include <string_view>

#include "dialects/dialect.h"

namespace dialects {

/// The dialect a display file is in, when no option names it: its name's
/// extension names one dialect or a few (.pcb @X; .bbs @X or Wildcat; .asc
/// Ctrl-A, pipe or Mystic's pipe; .msg Ctrl-A or WWIV; .ans ANSI, in code
/// page 437 or UTF-8; .avt Avatar), and its first bytes pick among those
/// the first whose codes they hold. Between pipe and Mystic's pipe, which
/// hold the same codes, the one that leaves fewer of them as text explains
/// the file best. Without a known extension every dialect is a
/// candidate, in the order ANSI, Avatar, Ctrl-A, @X, Wildcat, pipe; bytes
/// that hold no code are the bulletin's own @X.
Dialect detectedDialect(std::string_view fileName, std::string_view firstBytes);

}  // namespace dialects
