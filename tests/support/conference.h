#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/user_records.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace testing_support {

/// A conference laid out in a temporary directory: conf/users.cnf,
/// data/users.dat and the path for the bulletin, bull.pcb.
class Conference {
 public:
  explicit Conference(const std::vector<fixtures::UserEntry>& users = {{"Sysop", "Anytown", 12, 3456, 78}});
  /// With users.cnf holding exactly these bytes, and a users.dat of one record.
  explicit Conference(std::string_view conferenceUserBytes);

  std::string confPath() const { return directory_ / "conf"; }
  std::string dataPath() const { return directory_ / "data"; }
  std::string conferenceUserFile() const { return confPath() + "/users.cnf"; }
  std::string mainUserFile() const { return dataPath() + "/users.dat"; }
  std::string bulletin() const { return directory_ / "bull.pcb"; }
  const TempDir& directory() const { return directory_; }

  /// The four arguments for this conference, with conference name "c".
  std::vector<std::string> arguments() const;
  /// The same with another bulletin.
  std::vector<std::string> argumentsWithBulletin(const std::string& bulletin) const;

  /// Runs quellox on the conference; `options.arguments` empty means arguments().
  RunResult run(RunOptions options = {}) const;

  /// Makes every file and directory below the conference open to everyone,
  /// for runs as an unprivileged user.
  void openToEveryone() const;

  /// Remembers the input files' bytes, to check later that the run left them as they were.
  void rememberInputs();
  bool inputsUnchanged() const;

 private:
  TempDir directory_;
  std::optional<std::string> conferenceUserBytes_;  // none: no such file
  std::optional<std::string> mainUserBytes_;
};

/// Runs quellox on the sample conference of examples/ (conference name
/// "o/t_utils"), writing the bulletin at `bulletin`.
RunResult runOnTheSampleConference(const std::string& bulletin);

/// Whether the text is exactly one report line: "Runtime error NNN at XXXX:XXXX." and CR LF.
bool isRuntimeErrorReport(const std::string& text, int errorNumber);

}  // namespace testing_support
