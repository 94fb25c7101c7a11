// The render check finds the same in a file however it is handed over: in
// parts of any size.
#include "check/render_check.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/hosts.h"
#include "lagging_hosts.h"
#include "check/check_output.h"

namespace {

struct Handing {
  std::string name;
  std::size_t partSize;
};

void PrintTo(const Handing& handing, std::ostream* out) { *out << handing.name; }

// The check of every host, as text and as JSON.
std::string reportOf(std::string_view file, const Handing& handing) {
  std::vector<const dialects::Host*> hosts;
  for (const dialects::Host& host : dialects::everyHost()) {
    hosts.push_back(&host);
  }
  check::RenderCheck check(hosts, dialects::Dialect::pcb);
  for (std::size_t at = 0; at < file.size(); at += handing.partSize) {
    check.show(file.substr(at, handing.partSize));
  }
  check.end();
  const check::CheckReport report{"long.pcb", dialects::Dialect::pcb, check.traps(), check.findings(), {}};
  return check::checkAsText(report) + check::checkAsJson(report);
}

// As a disk file's parts come.
const Handing kAsFromADisk{"PartsOf64KiB", 64 * 1024};

class RenderCheckHandedOver : public testing::TestWithParam<Handing> {};

TEST_P(RenderCheckHandedOver, FindsWhatItFindsInTheFileAsADiskHandsItOver) {
  const std::string file = testing_support::fileTheHostsLagBehindAndAhead();
  const std::string expected = reportOf(file, kAsFromADisk);
  // As the fixture is made for: hosts that show the file in other rows.
  ASSERT_NE(expected.find(" rows where "), std::string::npos) << expected;
  EXPECT_EQ(reportOf(file, GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RenderCheckHandedOver,
    testing::Values(Handing{"PartsOf7Bytes", 7}, Handing{"PartsOf1000Bytes", 1000}, Handing{"PartsOf4096Bytes", 4096},
                    Handing{"PartsOf5000Bytes", 5000}, Handing{"TheFileInOnePart", 2 * 1024 * 1024}),
    [](const testing::TestParamInfo<Handing>& info) { return info.param.name; });

}  // namespace
