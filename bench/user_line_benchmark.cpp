// writeUserLine into the bulletin's buffer, on the two paths a bulletin can
// take: a disk file, which receives only whole 128-byte blocks, and a device
// (/dev/null), which receives every write operation on its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "bulletin/user_line.h"
#include "fixtures/user_records.h"
#include "made_up_users.h"
#include "state/program_state.h"

namespace {

constexpr std::size_t kRecordCount = 1024;

std::vector<ConferenceUserRecord> madeUpRecords() {
  std::vector<ConferenceUserRecord> records(kRecordCount);
  bench::Random random;
  for (auto& record : records) {
    const std::string bytes = fixtures::encodeRecord(bench::madeUpUser(random));
    std::memcpy(record.bytes().data(), bytes.data(), bytes.size());
  }
  return records;
}

// Lists the records over and over into the bulletin of that name; `rewind`
// runs after each pass, so that a disk file stays small however long the
// benchmark runs.
template <typename Rewind>
void writeUserLines(benchmark::State& state, const std::string& bulletin, Rewind rewind) {
  const auto records = madeUpRecords();
  if (!program.bulletin.create(bulletin, {})) {
    state.SkipWithError("cannot open the bulletin");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    writeUserLine(records[next]);
    if (++next == records.size()) {
      next = 0;
      rewind();
    }
  }
  program.bulletin = Bulletin();
  state.SetItemsProcessed(state.iterations());
}

void toDiskFile(benchmark::State& state) {
  char path[] = "/tmp/quellox-user-line-XXXXXX";
  const int descriptor = ::mkstemp(path);
  if (descriptor < 0) {
    state.SkipWithError("cannot create a temporary file");
    return;
  }
  ::close(descriptor);
  const std::string bulletin = path;
  // Opened afresh, the bulletin is cut to nothing.
  writeUserLines(state, bulletin, [&] {
    program.bulletin = Bulletin();
    static_cast<void>(program.bulletin.create(bulletin, {}));
  });
  ::unlink(path);
}

void toDevice(benchmark::State& state) { writeUserLines(state, "/dev/null", [] {}); }

}  // namespace

BENCHMARK(toDiskFile);
BENCHMARK(toDevice);
BENCHMARK_MAIN();
