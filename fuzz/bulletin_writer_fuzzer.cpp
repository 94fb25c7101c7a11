// The bulletin writer fed a sequence of write operations, and runs of them
// of one byte each, against a model of its 128-byte buffer: a disk file holds exactly the whole blocks after
// each operation and everything after the close; a device receives each
// operation's bytes at its end, in blocks of at most 128.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_file.h"
#include "records/bulletin_file.h"
#include "support/device_bulletin.h"

namespace {

constexpr std::size_t kBlock = Bulletin::kBufferSize;
constexpr std::size_t kMostItems = 3;
constexpr std::size_t kOperationKinds = kMostItems + 2;  // 0 to 3 items, or a run of one byte

// A run stays below what a socket holds unread, as the test drains it
// only after the run.
constexpr std::size_t kLongestRun = 127;

/// One write operation of up to three items, or a run: `repeats` write
/// operations of the byte alone.
struct Operation {
  std::vector<std::string> items;
  bool isRun = false;
  std::size_t repeats = 0;
  char byte = 0;
};

/// What the writer should hand over, given the operations so far.
class HandOverModel {
 public:
  explicit HandOverModel(bool isDevice) : isDevice_(isDevice) {}

  /// The hand-overs that the operation or the run causes.
  std::vector<std::string> write(const Operation& operation) {
    std::vector<std::string> handOvers = write(operation.items);
    for (std::size_t i = 0; i < operation.repeats; ++i) {
      const auto more = write({std::string(1, operation.byte)});
      handOvers.insert(handOvers.end(), more.begin(), more.end());
    }
    return handOvers;
  }

  const std::string& all() const { return all_; }

 private:
  std::vector<std::string> write(const std::vector<std::string>& items) {
    std::vector<std::string> handOvers;
    for (const auto& item : items) {
      for (const char byte : item) {
        buffered_ += byte;
        if (buffered_.size() == kBlock) {
          handOvers.push_back(std::exchange(buffered_, {}));
        }
      }
      all_ += item;
    }
    if (isDevice_ && !buffered_.empty()) {
      handOvers.push_back(std::exchange(buffered_, {}));
    }
    return handOvers;
  }

  bool isDevice_;
  std::string buffered_;
  std::string all_;
};

/// Reads the input as operations: a count of items (up to three), then
/// per item its length; or a run, then its length and byte. Each item's
/// bytes count on from the last, so that bytes out of order show.
class OperationReader {
 public:
  OperationReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool next(Operation& operation) {
    if (at_ >= size_) {
      return false;
    }
    const std::size_t kind = data_[at_++] % kOperationKinds;
    operation = {};
    if (kind > kMostItems) {
      operation.isRun = true;
      operation.repeats = nextByte() % (kLongestRun + 1);
      operation.byte = static_cast<char>(nextByte());
      return true;
    }
    operation.items.resize(kind);
    for (auto& item : operation.items) {
      const std::size_t length = nextByte();
      for (std::size_t i = 0; i < length; ++i) {
        item += static_cast<char>('!' + counter_++ % 90);
      }
    }
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::uint8_t nextByte() { return at_ < size_ ? data_[at_++] : 0; }

  std::size_t at_ = 0;
  unsigned counter_ = 0;
};

platform::Result<void> writeOperation(Bulletin& bulletin, const Operation& operation) {
  const auto& items = operation.items;
  if (operation.isRun) {
    return bulletin.writeEach(operation.byte, operation.repeats);
  }
  switch (items.size()) {
    case 0:
      return bulletin.write({});
    case 1:
      return bulletin.write({items[0]});
    case 2:
      return bulletin.write({items[0], items[1]});
    default:
      return bulletin.write({items[0], items[1], items[2]});
  }
}

void fuzzDiskFile(OperationReader operations) {
  static const MemoryFile file;
  Bulletin bulletin;
  file.openAsBulletin(bulletin);
  HandOverModel model(false);
  Operation operation;
  std::size_t handedOver = 0;
  while (operations.next(operation)) {
    FUZZ_CHECK(writeOperation(bulletin, operation).errorNumber() == platform::kNoError);
    std::string blocks;
    for (const auto& block : model.write(operation)) {
      blocks += block;
    }
    FUZZ_CHECK(file.size() == handedOver + blocks.size() && file.size() == model.all().size() / kBlock * kBlock);
    FUZZ_CHECK(file.bytesFrom(handedOver) == blocks);
    handedOver += blocks.size();
  }
  FUZZ_CHECK(bulletin.close().errorNumber() == platform::kNoError);
  FUZZ_CHECK(file.bytesFrom(0) == model.all());
}

std::vector<std::string> receiveWaiting(int socket) {
  std::vector<std::string> packets;
  char packet[2 * kBlock];
  ssize_t got = 0;
  while ((got = ::recv(socket, packet, sizeof packet, MSG_DONTWAIT)) > 0) {
    packets.emplace_back(packet, static_cast<std::size_t>(got));
  }
  return packets;
}

// A SOCK_SEQPACKET socket keeps the bounds of each hand-over.
void fuzzDevice(OperationReader operations) {
  int ends[2];
  FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0);
  Bulletin bulletin;
  testing_support::openBulletinOn(bulletin, ends[0]);
  ::close(ends[0]);
  HandOverModel model(true);
  Operation operation;
  while (operations.next(operation)) {
    FUZZ_CHECK(writeOperation(bulletin, operation).errorNumber() == platform::kNoError);
    FUZZ_CHECK(receiveWaiting(ends[1]) == model.write(operation));
  }
  FUZZ_CHECK(bulletin.close().errorNumber() == platform::kNoError);
  char rest = 0;
  FUZZ_CHECK(::recv(ends[1], &rest, 1, MSG_DONTWAIT) == 0);  // nothing more, and the end
  ::close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const OperationReader operations(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    fuzzDiskFile(operations);
  } else {
    fuzzDevice(operations);
  }
  return 0;
}
