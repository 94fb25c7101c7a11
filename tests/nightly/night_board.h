#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/conference.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace testing_support {

/// The build's quellox-nightly, which has none of the three beside it.
inline const std::string kNightly = QUELLOX_NIGHTLY_BINARY;

/// A board of conferences in temporary directories, with a configuration
/// for quellox-nightly written beside them, and the four programs copied
/// into one directory, as the package installs them, so that quellox-nightly
/// finds the other three beside itself.
class NightBoard {
 public:
  /// `names` are the conferences' names, each with two users.
  explicit NightBoard(const std::vector<std::string>& names);

  const Conference& conference(std::size_t at) const { return *conferences_[at]; }
  /// Where the board's outputs go: bulletins, exports, lists, the web directory.
  const TempDir& outputs() const { return outputs_; }
  std::string bulletin(std::size_t at) const;
  std::string exportFile(std::size_t at) const;
  std::string listFile(std::size_t at) const;
  std::string web() const { return outputs_ / "www"; }
  std::string configFile() const { return configDir_ / "nightly.toml"; }

  /// The configuration of every conference: its bulletin, a ctrla export,
  /// a list, the history store and the web directory.
  std::string configText() const;
  void writeConfig(const std::string& text) const;

  /// quellox-nightly, beside the three programs, with these arguments after
  /// --config and the configuration.
  RunResult run(std::vector<std::string> arguments = {}, RunOptions options = {}) const;

  /// The copy of quellox-nightly that has the three programs beside it.
  static const std::string& nightly();

 private:
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<Conference>> conferences_;
  TempDir outputs_;
  TempDir configDir_;
};

/// A path as a TOML literal string: no escapes, so a Windows path stays as it is.
std::string tomlLiteral(const std::string& text);

}  // namespace testing_support
