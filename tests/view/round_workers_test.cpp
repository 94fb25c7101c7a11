// The render check's rounds of threads: every job runs once a round, and a
// round with more jobs than the last starts threads for them alone.
#include "view/round_workers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(RoundWorkers, RunEachJobOnceARoundAsTheJobsGrowInNumber) {
  std::vector<int> runs(5, 0);
  {
    view::RoundWorkers workers;
    for (const std::size_t count : {1, 3, 3, 5, 5}) {
      workers.start(count, [&](std::size_t job) { ++runs[job]; });
      workers.wait();
    }
  }
  EXPECT_EQ(runs, (std::vector<int>{5, 4, 4, 2, 2}));
}

}  // namespace
