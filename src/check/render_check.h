#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/findings.h"
#include "dialects/hosts.h"
#include "dialects/reader.h"

/// The render check: how hosts, and the callers' terminals they send to,
/// show a display file, against the screen its own dialect draws.
namespace check {

/// The screen a file's own dialect draws, by its definition, against each
/// host's reading of the file, row by row as the screens hand their rows
/// on, the file handed over a part at a time and read once, on one thread:
/// memory stays flat whatever its length. What it finds depends on the
/// file's bytes alone, never on how they are cut into parts.
class RenderCheck {
 public:
  /// Each host as it shows the file itself; with `terminals`, each host
  /// that sends to a terminal as each of them draws what it sends.
  RenderCheck(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect,
              const std::vector<const dialects::Host*>& terminals = {});
  ~RenderCheck();
  RenderCheck(const RenderCheck&) = delete;
  RenderCheck& operator=(const RenderCheck&) = delete;

  /// The next part of the file.
  void show(std::string_view part);
  /// The file's end: every row of every screen is compared.
  void end();

  /// The traps the file holds, in the order met.
  std::vector<dialects::Trap> traps() const;
  /// What each host shows (on each terminal), in the order of the hosts;
  /// whole once end() is done.
  std::vector<const dialects::HostFinding*> findings() const;

 private:
  class Screens;
  std::unique_ptr<Screens> screens_;
};

}  // namespace check
