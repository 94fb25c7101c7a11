#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// A cell's colour: its number in the terminal's 256-colour palette (0-15
/// are the 16 text colours), or none for the terminal's own default colour.
using ScreenColour = std::optional<int>;

/// A colour that is neither a palette entry nor the default (a direct RGB
/// colour), which the program never asks for.
inline constexpr int kDirectColour = -1;

/// The terminal's 16 text colours by name, in its palette's (ANSI) order,
/// which the IBM colours become; and the terminal's own default colour.
namespace palette {
inline constexpr ScreenColour kBlack = 0;
inline constexpr ScreenColour kRed = 1;
inline constexpr ScreenColour kGreen = 2;
inline constexpr ScreenColour kBrown = 3;
inline constexpr ScreenColour kBlue = 4;
inline constexpr ScreenColour kMagenta = 5;
inline constexpr ScreenColour kCyan = 6;
inline constexpr ScreenColour kLightGrey = 7;
inline constexpr ScreenColour kDarkGrey = 8;
inline constexpr ScreenColour kLightRed = 9;
inline constexpr ScreenColour kLightGreen = 10;
inline constexpr ScreenColour kYellow = 11;
inline constexpr ScreenColour kLightBlue = 12;
inline constexpr ScreenColour kLightMagenta = 13;
inline constexpr ScreenColour kLightCyan = 14;
inline constexpr ScreenColour kWhite = 15;
inline constexpr ScreenColour kTerminalDefault = std::nullopt;
}  // namespace palette

struct ScreenPosition {
  int row;
  int column;
  bool operator==(const ScreenPosition&) const = default;
};

/// How the program stands to its terminal.
enum class TerminalJob {
  sessionLeader,  // the terminal's controlling process, as login or a terminal window starts a program
  // A job of its own under a stand-in for a job-control shell, which holds
  // the terminal's session:
  foreground,  // started as the foreground job
  background,  // started with "&"
};

/// How to start a program on a terminal of its own.
struct TerminalOptions {
  std::vector<std::string> arguments;  // after the program's name
  int rows = 25;
  int columns = 80;
  std::string standardOutputFile;  // empty: standard output is the terminal too
  std::string earlierOutput;       // what the screen showed before the program started
  bool outputHeld = false;         // start with the terminal's output suspended
  // Standard error on a pipe of its own, kept as standardError().
  bool standardErrorApart = false;
  TerminalJob job = TerminalJob::sessionLeader;
  // For a foreground job: when it stops (Ctrl-Z), the shell takes the
  // terminal back and continues the job in the background, as "bg" does;
  // with shellRestoresModes, the shell first puts back the terminal modes it
  // had before the job started, as bash and zsh do.
  bool backgroundAfterStop = false;
  bool shellRestoresModes = false;
  std::vector<int> ignoredSignals;       // ignored when the program starts
  std::vector<std::string> environment;  // "NAME=value", added to the test's own
};

/// The program on a new pseudo-terminal (its controlling terminal, as from a
/// shell: standard input, output and error, unless TerminalOptions sends
/// output or error elsewhere), and a terminal emulator (libvterm) fed with
/// everything the program shows. Rows and columns count from 1. What the
/// screen shows is read from the emulator, and standard error from its pipe,
/// only after the caller has let them take the program's output in
/// (waitForText, waitForExit).
/// Every wait is bounded by a generous time so that a fault cannot hang the
/// tests; nothing is asserted about time.
class TerminalSession {
 public:
  TerminalSession(const std::string& program, const TerminalOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  /// Takes in the program's output until `text` is on the screen; false when
  /// the program ended without showing it.
  bool waitForText(std::string_view text);
  /// Takes in the program's output until it has ended; its exit code, or -1
  /// when a signal ended it.
  int waitForExit();

  /// Lets the program's writes to the terminal go on, as Ctrl-Q does after
  /// Ctrl-S; while held (TerminalOptions::outputHeld) its first write waits.
  void releaseOutput();
  /// The signal that ended the program, else 0. Known after waitForExit.
  int endingSignal() const;
  /// Whether the program, as a background job, was stopped (by SIGTTOU for
  /// touching the terminal); the stand-in shell then ends it with SIGKILL.
  /// Known after waitForExit.
  bool stoppedInTheBackground() const { return stoppedInTheBackground_; }
  /// The terminal's modes as `stty -a` shows them, before the program
  /// started and when it had ended (known after waitForExit).
  const std::string& modesAtStart() const { return modesAtStart_; }
  const std::string& modesAtExit() const { return modesAtExit_; }
  /// Waits until the terminal's echo is off: the program has changed its modes.
  bool waitUntilEchoIsOff() const;
  /// Waits until the program has a handler of its own for the signal.
  bool waitUntilCatching(int signalNumber) const;
  void sendSignal(int signalNumber) const;
  /// Types the keys on the terminal's keyboard.
  void type(std::string_view keys);
  /// Waits until the terminal driver holds `count` typed bytes for reading;
  /// it takes keys in order, so every key typed before those has been dealt
  /// with (echoed or not, the break key turned into SIGINT).
  bool waitForWaitingInput(int count) const;
  /// How many typed bytes nobody had read when the program ended: what the
  /// shell would read next. Known after waitForExit.
  int keysLeftAtExit() const { return keysLeftAtExit_; }
  /// What the program wrote to standard error when it has a pipe of its own
  /// (TerminalOptions::standardErrorApart); all of it after waitForExit.
  const std::string& standardError() const { return standardError_; }
  /// Shows bytes as the next program would write them: the shell's prompt
  /// after this one has ended, say.
  void show(std::string_view bytes);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  /// The row's text, glyphs as UTF-8, without trailing blanks.
  std::string row(int row) const;
  /// The text shown from column `first` to `last`, both included.
  std::string shown(int row, int first, int last) const;
  /// The first row whose text holds `text`, or 0.
  int rowShowing(std::string_view text) const;
  /// Every row, one a line, for failure messages.
  std::string screenText() const;
  /// The rows scrolled off the top, oldest first, without trailing blanks.
  const std::vector<std::string>& history() const;
  /// Every row shown, those scrolled into the history first, without the
  /// empty rows below the last one written: a row shown twice shows here.
  std::vector<std::string> everyRowShown() const;
  /// The character shown in a cell, as UTF-8; " " for an empty cell.
  std::string character(int row, int column) const;
  ScreenColour foreground(int row, int column) const;
  ScreenColour background(int row, int column) const;
  bool blinking(int row, int column) const;
  ScreenPosition cursor() const;
  /// Whether the terminal shows its cursor (DECTCEM).
  bool cursorVisible() const;

 private:
  struct Emulator;

  void start(const std::string& program, const TerminalOptions& options);
  bool takeOutput(int waitMilliseconds);
  bool reapIfEnded(bool wait);
  int waitingInput() const;
  std::string terminalModes() const;

  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;  // kept to control the terminal's flow and see its input queue
  // Its reading end, until the program's end is closed.
  int standardErrorPipe_ = -1;
  pid_t child_ = -1;    // the program, or the stand-in shell of its job
  pid_t program_ = -1;
  // The stand-in shell tells the program's process id, then whether it
  // stopped in the background.
  int jobReports_ = -1;
  bool stoppedInTheBackground_ = false;
  std::string modesAtStart_;
  std::string modesAtExit_;
  std::optional<int> status_;
  int keysLeftAtExit_ = 0;
  std::string standardError_;
  std::unique_ptr<Emulator> emulator_;
};

/// A program on a terminal of its own, run to its end.
struct FinishedTerminalRun {
  FinishedTerminalRun(const std::string& program, const TerminalOptions& options)
      : screen(program, options), exitCode(screen.waitForExit()) {}

  TerminalSession screen;
  int exitCode;  // -1 when a signal ended the program
};

/// Options for a terminal of the usual size with these arguments.
TerminalOptions terminalOptionsWith(std::vector<std::string> arguments);

}  // namespace testing_support
