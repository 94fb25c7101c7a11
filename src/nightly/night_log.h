#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

/// The night's log, one line per step, as the place it goes reads best.
namespace nightly {

enum class LogStyle {
  plain,     // a file, a pipe: each line dated
  terminal,  // each line dated, and each conference's progress redrawn in place
  journal,   // systemd's journal: each line with its priority, dated by the journal
};

/// syslog's levels, which journald reads from a line's "<N>" prefix.
enum class Priority { error = 3, warning = 4, info = 6 };

/// "2027-01-04T04:30:02+02:00": RFC 3339, in the local time zone.
std::string timestampOf(const platform::LocalTime& time);

/// "1,234", of a count.
std::string withThousands(long long number);

/// Writes the log's lines; entirely passive, it expects the caller to
/// name every step once, as it ends.
class NightLog {
 public:
  using Writer = std::function<void(std::string_view)>;
  using Clock = std::function<platform::LocalTime()>;

  /// `width`: the terminal's columns, so that a progress line never wraps.
  NightLog(LogStyle style, Writer write, Clock clock, int width);

  /// A step's end. On a terminal only a failure or a warning stays, the
  /// rest being shown by the progress line.
  void step(Priority priority, std::string_view text);
  /// A line that stays in every style: a conference's end, the night's.
  void line(Priority priority, std::string_view text);
  /// What runs now, on a terminal: the progress line, redrawn in place.
  void progress(std::string_view text);

 private:
  void clearProgress();

  LogStyle style_;
  Writer write_;
  Clock clock_;
  int width_;
  std::size_t progressWidth_ = 0;  // the columns of the progress line shown, 0 for none
};

}  // namespace nightly
