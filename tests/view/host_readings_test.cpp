// Each host's table as a whole; its readings of byte sequences are the
// screen cases of tests/screen_cases/hosts.test.
#include <gtest/gtest.h>

#include "dialects/hosts.h"

namespace {

TEST(HostTables, EachNamesItsSourceAndReadsAtLeastOneDialect) {
  ASSERT_EQ(dialects::everyHost().size(), 6U);
  for (const dialects::Host& host : dialects::everyHost()) {
    EXPECT_FALSE(host.source.empty()) << host.name;
    EXPECT_FALSE(host.readings.empty()) << host.name;
    EXPECT_EQ(dialects::hostNamed(host.name), &host);
  }
  EXPECT_EQ(dialects::hostNamed("pcboard"), nullptr);
}

}  // namespace
