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
#include "view/file_dialect.h"
#include "view/render_check.h"
#include "view/viewer_run.h"

namespace view {

namespace {

using dialects::HostFinding;

// The dialect is told from the file's first bytes: as many as a disk hands
// over at once, however few a pipe hands over at a time.
constexpr std::size_t kBytesThatTellTheDialect = 64 * 1024;

// The hosts named, each once, in the order named; every host without one.
std::vector<const dialects::Host*> hostsToCheck(const std::vector<std::string>& names) {
  std::vector<const dialects::Host*> hosts;
  if (names.empty()) {
    for (const dialects::Host& host : dialects::everyHost()) {
      hosts.push_back(&host);
    }
    return hosts;
  }
  for (const std::string& name : names) {
    const dialects::Host* host = dialects::hostNamed(name);
    if (std::ranges::find(hosts, host) == hosts.end()) {
      hosts.push_back(host);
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
  std::string firstBytes;  // gathered until they tell the dialect
  const auto start = [&] {
    dialect = dialectOfFile(options.from, path, firstBytes);
    check = std::make_unique<RenderCheck>(hostsToCheck(options.hosts), dialect);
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
  const CheckReport checkReport{nameOfInput(path), dialect, check->traps(), check->findings()};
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
