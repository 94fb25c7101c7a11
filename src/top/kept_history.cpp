#include "top/kept_history.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "dos_screen/message_text.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "state/console_writes.h"
#include "state/halt.h"

namespace top {

namespace {

CheckPlace placeOf(history::StoreProblem problem) {
  using history::StoreProblem;
  switch (problem) {
    case StoreProblem::open: return CheckPlace::openStore;
    case StoreProblem::inputOrOutput: return CheckPlace::storeIsInput;
    case StoreProblem::networkFileSystem: return CheckPlace::storeOnNetwork;
    case StoreProblem::notAStore: return CheckPlace::storeNotQuellox;
    case StoreProblem::newerVersion: return CheckPlace::storeFromNewerVersion;
    case StoreProblem::corrupt: return CheckPlace::storeCorrupt;
    case StoreProblem::busy: return CheckPlace::storeBusy;
    case StoreProblem::upgrade: return CheckPlace::upgradeStore;
    case StoreProblem::recordNight: return CheckPlace::recordNight;
    case StoreProblem::readWindow: return CheckPlace::readWindow;
  }
  return CheckPlace::openStore;
}

// A window's sums run over many nights; a column shows at most what the
// record's own figures can hold.
std::int32_t shownFigure(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

history::Figure figureOf(RankedField by) {
  switch (by) {
    case RankedField::posted: return history::Figure::posted;
    case RankedField::files: return history::Figure::files;
    case RankedField::uploadK: return history::Figure::uploadK;
  }
  return history::Figure::posted;
}

RankedUser rankedUserOf(history::UserChange& change, RankedField by, std::int64_t order) {
  RankedUser user;
  user.order = order;
  user.name = std::move(change.name);
  user.location = std::move(change.location);
  user.monthFiles = shownFigure(change.files);
  user.monthUploadK = shownFigure(change.uploadK);
  user.posted = shownFigure(change.posted);
  user.postedFell = change.postedFell;
  user.series = std::move(change.series);
  switch (by) {
    case RankedField::posted: user.value = user.posted; break;
    case RankedField::files: user.value = user.monthFiles; break;
    case RankedField::uploadK: user.value = user.monthUploadK; break;
  }
  return user;
}

}  // namespace

void stopAtStoreFailure(const history::StoreFailure& failure, const std::string& path) {
  writeConsoleLine("quellox-top: " + dos_screen::escapedForMessage(platform::dosTextOf(path)) + ": " +
                   dos_screen::escapedForMessage(failure.words));
  checkFileResult(platform::Failure::ofProgram("", failure.errorNumber), placeOf(failure.problem));
  haltRun(failure.errorNumber);
}

history::Store openStoreOrStop(const std::string& path, std::span<const platform::FileIdentity> inputs) {
  history::StoreResult<history::Store> store = history::Store::open(path, inputs);
  if (!store) {
    stopAtStoreFailure(store.failure(), path);
  }
  return std::move(*store);
}

history::Night nightOfRun(const TopOptions& options) {
  return options.night ? *options.night : history::nightOf(platform::localToday());
}

RankedList windowList(history::Store& store, const TopOptions& options, bool withSeries) {
  history::WindowQuery query;
  query.conference = options.confname;
  query.span = options.over;
  query.last = nightOfRun(options);
  query.by = figureOf(options.by);
  query.count = options.count;
  if (!options.skips.empty()) {
    query.isSkipped = [&](std::string_view name) { return isSkippedName(name, options.skips); };
  }
  query.withSeries = withSeries;
  history::StoreResult<history::WindowRanking> ranking = store.rank(query);
  if (!ranking) {
    stopAtStoreFailure(ranking.failure(), *options.history);
  }
  RankedList list{options.confname, options.by, options.count, {}, shownFigure(ranking->userCount), ListWindow{}};
  ListWindow& window = *list.window;
  window.span = options.over;
  window.nights = ranking->window;
  window.recordedNights = std::move(ranking->recordedNights);
  window.totals = std::move(ranking->totals);
  for (std::size_t at = 0; at < ranking->users.size(); ++at) {
    list.users.push_back(rankedUserOf(ranking->users[at], options.by, static_cast<std::int64_t>(at)));
  }
  return list;
}

}  // namespace top
