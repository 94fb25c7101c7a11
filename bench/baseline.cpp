// baseline: the least that any program listing users.cnf under quellox's
// I/O contract has to do, and nothing more. Per record one pread of 500
// bytes and one fstat for the end test; the user line formatted by the same
// column rules, straight into a 128-byte block that write() receives
// whenever it is full, and the rest at the end. No header, footer, console
// or error reports: the benchmark times quellox against this.
//
//   baseline CONFDIR PCBFILE

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kRecordSize = 500;
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kLocationOffset = 31;
constexpr std::size_t kPostedOffset = 99;
constexpr std::size_t kMonthUploadKOffset = 123;
constexpr std::size_t kMonthFilesOffset = 127;
constexpr std::size_t kNameWidth = 17;
constexpr std::size_t kLocationWidth = 25;
constexpr std::size_t kMonthFilesWidth = 9;
constexpr std::size_t kMonthUploadKWidth = 14;
constexpr std::size_t kPostedWidth = 6;
constexpr std::size_t kLongestDecimal = 11;  // "-2147483648"
constexpr std::string_view kLineStart = "@X07  ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kSpace = ' ';
constexpr char kBackspace = '\b';

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

class BlockWriter {
 public:
  explicit BlockWriter(int descriptor) : descriptor_(descriptor) {}

  void put(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t taken = std::min(bytes.size(), kBlockSize - count_);
      std::memcpy(block_.data() + count_, bytes.data(), taken);
      advance(taken);
      bytes.remove_prefix(taken);
    }
  }

  void putRepeated(char byte, std::size_t count) {
    while (count > 0) {
      const std::size_t taken = std::min(count, kBlockSize - count_);
      std::memset(block_.data() + count_, byte, taken);
      advance(taken);
      count -= taken;
    }
  }

  void flush() {
    if (count_ > 0 && ::write(descriptor_, block_.data(), count_) != static_cast<ssize_t>(count_)) {
      fail("write");
    }
    count_ = 0;
  }

 private:
  void advance(std::size_t taken) {
    count_ += taken;
    if (count_ == kBlockSize) {
      flush();
    }
  }

  int descriptor_;
  std::array<char, kBlockSize> block_{};
  std::size_t count_ = 0;
};

std::string_view countedStringAt(const char* record, std::size_t offset) {
  return {record + offset + 1, static_cast<unsigned char>(record[offset])};
}

// Little-endian, as the host writes it, whatever this machine's byte order.
std::int32_t int32At(const char* record, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
  }
  return static_cast<std::int32_t>(value);
}

void putTextColumn(BlockWriter& out, std::string_view text, std::size_t width) {
  out.put(text);
  if (text.size() > width) {
    out.putRepeated(kBackspace, text.size() - width);
  } else {
    out.putRepeated(kSpace, width - text.size());
  }
  out.putRepeated(kSpace, 1);
}

void putNumberColumn(BlockWriter& out, std::int32_t value, std::size_t width, bool spaceAfterShort = true) {
  std::array<char, kLongestDecimal> digits{};
  const auto length = static_cast<std::size_t>(std::to_chars(digits.begin(), digits.end(), value).ptr - digits.data());
  const bool isShort = length < width;
  if (isShort) {
    out.putRepeated(kSpace, width - length);
  }
  out.put({digits.data(), length});
  if (!isShort || spaceAfterShort) {
    out.putRepeated(kSpace, 1);
  }
}

void putUserLine(BlockWriter& out, const char* record) {
  out.put(kLineStart);
  putTextColumn(out, countedStringAt(record, kNameOffset), kNameWidth);
  putTextColumn(out, countedStringAt(record, kLocationOffset), kLocationWidth);
  putNumberColumn(out, int32At(record, kMonthFilesOffset), kMonthFilesWidth);
  putNumberColumn(out, int32At(record, kMonthUploadKOffset), kMonthUploadKWidth);
  putNumberColumn(out, int32At(record, kPostedOffset), kPostedWidth, false);
  out.put(kLineEnd);
}

void readRecord(int descriptor, off_t offset, char* record) {
  if (::pread(descriptor, record, kRecordSize, offset) != static_cast<ssize_t>(kRecordSize)) {
    fail("pread");
  }
}

bool isAtEnd(int descriptor, off_t position) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    fail("fstat");
  }
  return position >= status.st_size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: baseline CONFDIR PCBFILE\n");
    return 2;
  }
  const std::string users = std::string(argv[1]) + "/users.cnf";
  const int input = ::open(users.c_str(), O_RDONLY | O_CLOEXEC);
  const int output = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (input < 0 || output < 0) {
    fail("open");
  }
  BlockWriter out(output);
  std::array<char, kRecordSize> record{};
  off_t position = 0;
  do {
    readRecord(input, position, record.data());
    position += static_cast<off_t>(kRecordSize);
    putUserLine(out, record.data());
  } while (!isAtEnd(input, position));
  out.flush();
  return ::close(output) == 0 ? 0 : 1;
}
