// The chunks the render check hands on to the hosts' threads: each taker
// takes every chunk in its order, and the chunks held stay few whatever
// pace the takers keep.
#include "view/chunk_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Counted {
  Counted(int value, std::atomic<int>& held) : value(value), held(held) { ++held; }
  ~Counted() { --held; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int value;
  std::atomic<int>& held;
};

TEST(ChunkFeed, EachTakerTakesEveryChunkInItsOrderWhileFewAreHeld) {
  constexpr int kChunks = 500;
  constexpr long long kAhead = 3;
  std::atomic<int> held = 0;
  int mostHeld = 0;
  std::vector<std::vector<int>> taken(3);
  {
    view::ChunkFeed<Counted> feed(taken.size(), kAhead);
    std::vector<std::thread> takers;
    for (std::size_t taker = 0; taker < taken.size(); ++taker) {
      takers.emplace_back([&, taker] {
        for (long long index = 0; index < kChunks; ++index) {
          const Counted* chunk = feed.take(index);
          taken[taker].push_back(chunk->value);
          // One taker slower than the others, and one slower still.
          for (std::size_t pause = 0; pause < taker * 100; ++pause) {
            std::this_thread::yield();
          }
          feed.done(taker);
        }
      });
    }
    for (int value = 0; value < kChunks; ++value) {
      feed.publish(std::make_unique<Counted>(value, held));
      mostHeld = std::max(mostHeld, held.load());
    }
    feed.waitForTakers();
    for (std::thread& taker : takers) {
      taker.join();
    }
    EXPECT_EQ(held, 0);
  }
  std::vector<int> every(kChunks);
  for (int value = 0; value < kChunks; ++value) {
    every[static_cast<std::size_t>(value)] = value;
  }
  for (const std::vector<int>& values : taken) {
    EXPECT_EQ(values, every);
  }
  EXPECT_LE(mostHeld, kAhead);
}

TEST(ChunkFeed, ATakerWaitingForAChunkGetsNoneOnceStopped) {
  std::atomic<int> held = 0;
  view::ChunkFeed<Counted> feed(1, 2);
  feed.publish(std::make_unique<Counted>(7, held));
  const Counted* first = nullptr;
  const Counted* second = nullptr;
  std::thread taker([&] {
    first = feed.take(0);
    feed.done(0);
    second = feed.take(1);
  });
  feed.waitForTakers();
  feed.stop();
  taker.join();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(held, 0);
}

}  // namespace
