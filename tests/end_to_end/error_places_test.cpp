// The places that the runtime error report names: one for every check,
// each its own, each in the manual with the operation that failed, and
// fixed, so that a log line written by any build can be looked up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/manual.h"

namespace {

using testing_support::placeInManual;

std::string placeText(const CheckPlaceEntry& entry) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(entry.area), static_cast<unsigned>(entry.check));
  return text;
}

TEST(ErrorPlaces, EveryCheckHasAPlaceOfItsOwn) {
  std::set<std::pair<CheckArea, std::uint16_t>> places;
  std::set<std::string_view> operations;
  for (const CheckPlaceEntry& entry : kCheckPlaces) {
    EXPECT_TRUE(places.insert({entry.area, entry.check}).second) << placeText(entry) << " twice";
    EXPECT_TRUE(operations.insert(entry.operation).second) << entry.operation << " twice";
  }
}

// quellox-top's own area is in quellox-top(1) (tests/top).
TEST(ErrorPlaces, EveryPlaceIsInTheManualWithItsOperation) {
  QUELLOX_NEEDS_MAN();
  for (const CheckPlaceEntry& entry : kCheckPlaces) {
    if (!isQuelloxArea(entry.area)) {
      EXPECT_EQ(placeInManual(entry.operation), "") << entry.name;
      continue;
    }
    EXPECT_EQ(placeInManual(entry.operation), placeText(entry)) << entry.name << ": " << entry.operation;
  }
}

// The manual's own example, and the first line of every sysop's log of a
// missing users.dat: a place must not move when the code does.
TEST(ErrorPlaces, AMissingUsersDatIsReportedAt00020003WhateverTheBuild) {
  QUELLOX_NEEDS_MAN();
  testing_support::Conference conference;
  testing_support::removeFile(conference.mainUserFile());
  EXPECT_EQ(conference.run().standardOutput, "Runtime error 002 at 0002:0003.\r\n");
  EXPECT_NE(testing_support::manualText().find("Runtime error 002 at 0002:0003. says that users.dat was not found"),
            std::string::npos);
}

}  // namespace
