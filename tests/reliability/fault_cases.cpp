/*
 * Builds fault cases by pairing places with faults, and judges the program's run under one such
 * case. The check sets up a conference with an old bulletin, injects the fault, runs the program,
 * then compares exit code, output, console and files. What it expects depends first on the fault's
 * error number, then on the stage the place belongs to.
 */
#include "fault_cases.h"

#include <gtest/gtest.h>

#include "support/conference.h"
#include "support/manual.h"

namespace testing_support {

namespace {

const std::string kOldBulletin(5000, 'o');  // longer than the new one, so that a bulletin not cut shows

// The console in log mode, after the banner.
std::string consoleEndFor(Stage stage) {
  switch (stage) {
    case Stage::openFiles:
      break;
    case Stage::header:
      return "\nProcessing Header...";
    case Stage::users:
      return "\nProcessing Header...Done\nProcessing Users....";
    case Stage::footer:
      return "\nProcessing Header...Done\nProcessing Users....Done\nProcessing Bottom...";
  }
  return "";
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase.
void PrintTo(const FaultCase& faultCase, std::ostream* out) {
  *out << faultCase.place.call.call << " #" << faultCase.place.call.nth << " on " << faultCase.place.call.path << ": "
       << faultCase.fault.effect;
}

// Appends place by place and keeps earlier cases: two places and three faults add six.
void addCases(std::vector<FaultCase>& cases, const std::vector<Place>& places, const std::vector<Fault>& faults) {
  for (const auto& place : places) {
    for (const auto& fault : faults) {
      cases.push_back({place, fault});
    }
  }
}

void expectTheRunLosesNothing(const std::string& program, const FaultCase& faultCase) {
  const auto& [place, fault] = faultCase;
  Conference conference(numberedUsers(kFaultRunUsers));
  writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  options.arguments = conference.arguments();
  // The place is const and carries no effect, so a copy is completed with the fault's.
  InjectedFault injected = place.call;
  injected.effect = fault.effect;
  inject(injected, options);

  const RunResult result = runProgram(program, options);

  EXPECT_TRUE(conference.inputsUnchanged());
  const std::string bulletin = readFile(conference.bulletin());
  if (fault.errorNumber == 0) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(result.standardError.ends_with("Processing Bottom...Done\n")) << result.standardError;
    EXPECT_EQ(bulletin, bulletinOfAFaultlessRun(kFaultRunUsers));
    return;
  }
  EXPECT_EQ(result.exitCode, fault.errorNumber);
  EXPECT_EQ(result.standardOutput, reportInManual(fault.errorNumber, place.check));
  if (place.stage == Stage::openFiles) {
    // No stage has begun yet, so the check is that no progress text appears at all.
    EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
    EXPECT_EQ(bulletin, kOldBulletin);
  } else {
    EXPECT_TRUE(result.standardError.ends_with(consoleEndFor(place.stage))) << result.standardError;
    // With bytesHandedOver at 626, which is 460 + 2 * 83, the bulletin must end after the second
    // block of user lines.
    EXPECT_EQ(bulletin, bulletinOfAFaultlessRun(kFaultRunUsers).substr(0, place.bytesHandedOver));
  }
}

}  // namespace testing_support
