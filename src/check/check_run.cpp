#include "check/check_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "check/check_output.h"
#include "check/render_check.h"
#include "dialects/dialect.h"
#include "dialects/findings.h"
#include "dialects/hosts.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "viewer/file_dialect.h"
#include "viewer/viewer_run.h"

namespace check {

namespace {

using dialects::Host;
using dialects::HostFinding;

// The dialect is told from the file's first bytes: as many as a disk hands
// over at once, however few a pipe hands over at a time.
constexpr std::size_t kBytesThatTellTheDialect = 64 * 1024;

// Several files' JSON is one array of their objects.
constexpr std::string_view kArrayStart = "[\n";
constexpr std::string_view kArraySeparator = ",\n";
constexpr std::string_view kArrayEnd = "\n]\n";

// The hosts the check judges, and those it only names as not reading the
// file's dialect.
struct HostsToCheck {
  std::vector<const Host*> judged;
  std::vector<const Host*> notReading;
};

// The hosts named, each once, in the order named, all judged; without a
// name, every host that reads the dialect, natively or once turned on.
HostsToCheck hostsToCheck(const std::vector<std::string>& names, dialects::Dialect dialect) {
  HostsToCheck hosts;
  if (names.empty()) {
    for (const Host& host : dialects::everyHost()) {
      (dialects::readingOf(host, dialect).reads() ? hosts.judged : hosts.notReading).push_back(&host);
    }
    return hosts;
  }
  for (const std::string& name : names) {
    const Host* host = dialects::hostNamed(name);
    if (std::ranges::find(hosts.judged, host) == hosts.judged.end()) {
      hosts.judged.push_back(host);
    }
  }
  return hosts;
}

// The terminals named, each once, in the order named.
std::vector<const Host*> terminalsNamed(const std::vector<std::string>& names) {
  std::vector<const Host*> terminals;
  for (const std::string& name : names) {
    const Host* terminal = dialects::terminalNamed(name);
    if (std::ranges::find(terminals, terminal) == terminals.end()) {
      terminals.push_back(terminal);
    }
  }
  return terminals;
}

// What the check of one file gives: its report and its messages, written
// once the files before it are.
struct FileChecked {
  std::string report;    // for standard output
  std::string messages;  // for standard error
  bool asMeant = false;
};

FileChecked checkFile(const CheckRequest& request, const std::string& path) {
  FileChecked checked;
  std::string reason;
  const view::Reporter reporter = [&](std::string_view subject, std::string_view words) {
    checked.messages += view::messageLine(subject, words);
    reason = words;
  };
  // Of several files, one that could not be read has an item of its own.
  const auto failed = [&] {
    if (request.asJson && request.files.size() > 1) {
      checked.report = failureAsJson(view::nameOfInput(path), reason);
    }
    return std::move(checked);
  };
  std::optional<platform::InputStream> opened = view::openToShow(path, reporter);
  if (!opened) {
    return failed();
  }
  std::unique_ptr<RenderCheck> check;
  dialects::Dialect dialect = dialects::Dialect::pcb;
  HostsToCheck hosts;
  std::string firstBytes;  // gathered until they tell the dialect
  const auto start = [&] {
    dialect = view::dialectOfFile(request.from, path, firstBytes);
    hosts = hostsToCheck(request.hosts, dialect);
    check = std::make_unique<RenderCheck>(hosts.judged, dialect, terminalsNamed(request.clients));
    check->show(std::exchange(firstBytes, {}));
  };
  const bool read = view::readInParts(
      *opened, path,
      [&](std::string_view part) {
        if (check) {
          check->show(part);
        } else if (firstBytes.append(part).size() >= kBytesThatTellTheDialect) {
          start();
        }
        return true;
      },
      reporter);
  if (!read) {
    return failed();
  }
  if (!check) {
    start();
  }
  check->end();
  const auto findings = check->findings();
  const CheckReport report{view::nameOfInput(path), dialect, check->traps(), findings, hosts.notReading};
  checked.report = request.asJson ? checkAsJson(report) : checkAsText(report);
  checked.asMeant = std::ranges::all_of(findings, [](const HostFinding* finding) { return finding->asMeant(); });
  return checked;
}

// The files checked on several threads, each taking the next file not yet
// taken, and written on this one in the files' order as they are done.
class Checks {
 public:
  explicit Checks(const CheckRequest& request) : request_(request), checked_(request.files.size()) {}
  ~Checks() {
    stopTaking();
    workers_.clear();  // joined
  }
  Checks(const Checks&) = delete;
  Checks& operator=(const Checks&) = delete;

  // Where no thread can be started, this one checks every file.
  void startWorkers(int count) {
    for (int started = 0; started < count; ++started) {
      try {
        workers_.emplace_back([this] {
          while (checkNext()) {
          }
        });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  // Checks a file where one is left, else waits for the next one to write.
  // False once every file is written, or writing one failed.
  bool writeNext(int& exitCode) {
    std::unique_lock lock(mutex_);
    if (written_ == checked_.size()) {
      return false;
    }
    if (!checked_[written_]) {
      lock.unlock();
      if (!checkNext()) {
        lock.lock();
        done_.wait(lock, [this] { return checked_[written_].has_value(); });
      }
      return true;
    }
    FileChecked file = std::move(*checked_[written_]);
    ++written_;
    lock.unlock();
    if (!file.asMeant) {
      exitCode = view::kSomethingFailed;
    }
    if (!file.messages.empty()) {
      platform::writeAll(platform::StandardStream::error, file.messages);
    }
    const bool first = written_ == 1;
    const bool last = written_ == checked_.size();
    if (!view::writeOutput(framed(file.report, first, last))) {
      exitCode = view::kSomethingFailed;
      return false;
    }
    return true;
  }

 private:
  bool checkNext() {
    std::size_t index = 0;
    {
      const std::lock_guard lock(mutex_);
      if (next_ == checked_.size()) {
        return false;
      }
      index = next_++;
    }
    FileChecked file = checkFile(request_, request_.files[index]);
    {
      const std::lock_guard lock(mutex_);
      checked_[index] = std::move(file);
    }
    done_.notify_all();
    return true;
  }

  void stopTaking() {
    const std::lock_guard lock(mutex_);
    next_ = checked_.size();
  }

  // One file's JSON is its object alone; several files' objects are the
  // items of one array.
  std::string framed(const std::string& report, bool first, bool last) const {
    if (!request_.asJson) {
      return report;
    }
    if (checked_.size() == 1) {
      return report.empty() ? report : report + "\n";  // nothing where the file could not be read
    }
    return std::string(first ? kArrayStart : kArraySeparator) + report + std::string(last ? kArrayEnd : "");
  }

  const CheckRequest& request_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::optional<FileChecked>> checked_;  // in the files' order
  std::size_t next_ = 0;                             // the next file to take
  std::size_t written_ = 0;                          // ... and to write
  std::vector<std::jthread> workers_;                // last: joined first
};

}  // namespace

int checkFiles(const CheckRequest& request) {
  int exitCode = view::kAllShown;
  Checks checks(request);
  const auto files = static_cast<int>(request.files.size());
  checks.startWorkers(std::min(request.jobs, files) - 1);
  while (checks.writeNext(exitCode)) {
  }
  return exitCode;
}

}  // namespace check
