#pragma once

#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "support/temp_dir.h"

/// A conference in a temporary directory: confpath "conf" holding users.cnf,
/// datapath "data" holding users.dat, and the bulletin to be written beside
/// them.
struct ConferenceOnDisk {
  explicit ConferenceOnDisk(const std::string& conferenceUsers) {
    testing_support::makeDirectory(dir / "conf");
    testing_support::makeDirectory(dir / "data");
    testing_support::writeFile(dir / "conf/users.cnf", conferenceUsers);
    testing_support::writeFile(dir / "data/users.dat", std::string(fixtures::kMainUserRecordSize, '\0'));
  }

  std::string bulletin() const { return dir / "bull1.pcb"; }
  std::vector<std::string> arguments() const { return {"o/t_utils", dir / "conf", dir / "data", bulletin()}; }

  testing_support::TempDir dir;
};

/// users.cnf for a few ordinary users.
inline std::string fewUsers() {
  return fixtures::encodeConference({
      {"Mira Kell", "Tampere", 3, 812, 44},
      {"Dark Lotus", "Lahti", 0, 0, 7},
      {"Jaska", "Oulu", 12, 4096, 310},
  });
}
