#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/findings.h"
#include "dialects/hosts.h"
#include "dialects/reader.h"

namespace view {

/// How the file's own screen hands the file on to the hosts' screens: a
/// chunk at a time, once it holds this many bytes or has made this many
/// meant rows. What the check finds is the same whatever the chunks.
struct Chunking {
  std::size_t bytes = 512 * 1024;
  std::size_t rows = 8192;
};

/// The screen a file's own dialect draws, by its definition, against each
/// host's reading of the file, row by row as both screens hand their rows
/// on, the file handed over a part at a time: memory stays flat whatever
/// its length. What it finds depends on the file's bytes alone, never on
/// how they are cut into parts or chunks, nor on which thread is quicker.
class RenderCheck {
 public:
  RenderCheck(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect, Chunking chunking = {});
  ~RenderCheck();
  RenderCheck(const RenderCheck&) = delete;
  RenderCheck& operator=(const RenderCheck&) = delete;

  /// The next part of the file.
  void show(std::string_view part);
  /// The file's end: every row of every screen is compared.
  void end();

  /// The traps the file holds, in the order met.
  std::vector<dialects::Trap> traps() const;
  /// What each host shows, in the order of the hosts; whole once end() is
  /// done.
  std::vector<const dialects::HostFinding*> findings() const;

 private:
  class Screens;
  std::unique_ptr<Screens> screens_;
};

}  // namespace view
