#include "view/check_run.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/findings.h"
#include "dialects/hosts.h"
#include "platform/stream_files.h"
#include "view/check_output.h"
#include "view/render_check.h"
#include "viewer/file_dialect.h"
#include "viewer/viewer_run.h"

namespace view {

namespace {

using dialects::HostFinding;

// The dialect is told from the file's first bytes: as many as a disk hands
// over at once, however few a pipe hands over at a time.
constexpr std::size_t kBytesThatTellTheDialect = 64 * 1024;

// The hosts the check judges, and those it only names as not reading the
// file's dialect.
struct HostsToCheck {
  std::vector<const dialects::Host*> judged;
  std::vector<const dialects::Host*> notReading;
};

// The hosts named, each once, in the order named, all judged; without a
// name, every host that reads the dialect, natively or once turned on.
HostsToCheck hostsToCheck(const std::vector<std::string>& names, dialects::Dialect dialect) {
  HostsToCheck hosts;
  if (names.empty()) {
    for (const dialects::Host& host : dialects::everyHost()) {
      (dialects::readingOf(host, dialect).reads() ? hosts.judged : hosts.notReading).push_back(&host);
    }
    return hosts;
  }
  for (const std::string& name : names) {
    const dialects::Host* host = dialects::hostNamed(name);
    if (std::ranges::find(hosts.judged, host) == hosts.judged.end()) {
      hosts.judged.push_back(host);
    }
  }
  return hosts;
}

}  // namespace

int checkFile(const ViewOptions& options) {
  const std::string& path = options.files.front();
  std::optional<platform::InputStream> opened = openToShow(path);
  if (!opened) {
    return kSomethingFailed;
  }
  platform::InputStream& input = *opened;
  std::unique_ptr<RenderCheck> check;
  dialects::Dialect dialect = dialects::Dialect::pcb;
  HostsToCheck hosts;
  std::string firstBytes;  // gathered until they tell the dialect
  const auto start = [&] {
    dialect = dialectOfFile(options.from, path, firstBytes);
    hosts = hostsToCheck(options.hosts, dialect);
    check = std::make_unique<RenderCheck>(hosts.judged, dialect);
    check->show(std::exchange(firstBytes, {}));
  };
  const bool read = readInParts(input, path, [&](std::string_view part) {
    if (check) {
      check->show(part);
    } else if (firstBytes.append(part).size() >= kBytesThatTellTheDialect) {
      start();
    }
    return true;
  });
  if (!read) {
    return kSomethingFailed;
  }
  if (!check) {
    start();
  }
  check->end();
  const CheckReport checkReport{nameOfInput(path), dialect, check->traps(), check->findings(), hosts.notReading};
  const std::string out = options.checkAsJson ? checkAsJson(checkReport) : checkAsText(checkReport);
  if (!writeOutput(out)) {
    return kSomethingFailed;
  }
  const auto findings = check->findings();
  return std::ranges::all_of(findings, [](const HostFinding* finding) { return finding->asMeant(); })
             ? kAllShown
             : kSomethingFailed;
}

}  // namespace view
