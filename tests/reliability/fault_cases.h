#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "injected_fault.h"
#include "state/check_places.h"

/// What the fault tests of both systems share: the places in a run where a
/// file call can fail, the faults, and what a run that met one must leave.
namespace testing_support {

/// The runs list nine numbered users. Their bulletin, 1707 bytes, reaches
/// the file in these writes: 1-3 in the header (460 bytes), 4-9 among the
/// user lines (83 bytes each), 10-13 in the footer (500 bytes) and 14, the
/// last 43 bytes, at the close.
inline constexpr int kFaultRunUsers = 9;
inline constexpr std::size_t kWholeBulletin = 1707;
inline constexpr int kBlocksBeforeTheClose = 13;

enum class Stage { openFiles, header, users, footer };

/// A place in the run where a file operation can fail, the check that
/// finds it, and what has reached the bulletin by then.
struct Place {
  std::string name;
  InjectedFault call;  // without its effect
  CheckPlace check;
  Stage stage;
  std::size_t bytesHandedOver = 0;  // in the bulletin, for a stage after openFiles
};

struct Fault {
  std::string name;
  std::string effect;
  int errorNumber;  // 0: the run goes on and succeeds
};

struct FaultCase {
  Place place;
  Fault fault;
};

void PrintTo(const FaultCase& faultCase, std::ostream* out);

/// Every fault at every place.
void addCases(std::vector<FaultCase>& cases, const std::vector<Place>& places, const std::vector<Fault>& faults);

/// Runs `program` on a conference of the numbered users, over an old
/// bulletin, with the case's fault, and checks what it leaves: the exit
/// code, the report alone on standard output, the console's last line, the
/// inputs unchanged, and a bulletin that is either untouched or exactly the
/// blocks handed over (the whole of it when the run goes on).
void expectTheRunLosesNothing(const std::string& program, const FaultCase& faultCase);

}  // namespace testing_support
