#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialects/dialect.h"

namespace check {

/// What the check is asked to do.
struct CheckRequest {
  std::vector<std::string> files;
  std::optional<dialects::Dialect> from;  // none: by each file's name, then its bytes
  std::vector<std::string> hosts;         // the hosts to check on; none: every host that reads the file
  std::vector<std::string> clients;       // the callers' terminals they send to; none: the hosts' own
  bool asJson = false;
  int jobs = 1;  // the files checked at once
};

/// The render check of the files asked for, each read as each host reads
/// it against the screen its dialect draws, written to standard output as
/// text or JSON in the files' order, `jobs` files checked at once.
/// Answers the exit code: 0 every host judged shows every file as meant,
/// 1 one does not, or a file could not be read (the others are still
/// checked), or standard output failed.
int checkFiles(const CheckRequest& request);

}  // namespace check
