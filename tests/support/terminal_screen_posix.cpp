#include "support/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer build on a busy machine; reached only when
// something is wrong.
constexpr std::chrono::seconds kPatience{60};
constexpr int kPollMilliseconds = 100;
constexpr std::chrono::milliseconds kRecheckInterval{5};
constexpr std::size_t kDeviceNameSize = 64;  // "/dev/pts/N"

std::string utf8Of(std::uint32_t codePoint) {
  std::string bytes;
  if (codePoint < 0x80) {
    bytes += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    bytes += static_cast<char>(0xC0 | (codePoint >> 6));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    bytes += static_cast<char>(0xE0 | (codePoint >> 12));
    bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (codePoint >> 18));
    bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return bytes;
}

// The glyphs of a cell as UTF-8; a blank for an empty cell.
std::string textOf(const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) {
    return " ";
  }
  std::string text;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    text += utf8Of(cell.chars[i]);
  }
  return text;
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What the emulator tells of the screen besides its cells.
struct ScreenRecord {
  std::vector<std::string> history;  // the rows scrolled off the top
  bool cursorVisible = true;
};

int keepScrolledRow(int columns, const VTermScreenCell* cells, void* record) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    text += textOf(cells[column]);
  }
  static_cast<ScreenRecord*>(record)->history.push_back(withoutTrailingBlanks(std::move(text)));
  return 1;
}

int keepTerminalProperty(VTermProp property, VTermValue* value, void* record) {
  if (property == VTERM_PROP_CURSORVISIBLE) {
    static_cast<ScreenRecord*>(record)->cursorVisible = value->boolean != 0;
  }
  return 1;
}

// Set one by one, so that every callback a libvterm release adds (0.3's
// sb_clear) stays null.
constexpr VTermScreenCallbacks screenCallbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = keepTerminalProperty;
  callbacks.sb_pushline = keepScrolledRow;
  return callbacks;
}

constexpr VTermScreenCallbacks kScreenCallbacks = screenCallbacks();

ScreenColour colourOf(const VTermColor& colour, bool isDefault) {
  if (isDefault) {
    return std::nullopt;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? ScreenColour{colour.indexed.idx} : ScreenColour{kDirectColour};
}

// The signals a process catches, from the kernel's view of it.
std::uint64_t caughtSignals(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      return std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16);
    }
  }
  return 0;
}

void resetSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    ::signal(signalNumber, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The descriptor on which the stand-in shell reports to the test.
constexpr int kJobReports = 3;
constexpr char kStoppedInTheBackground = 'T';

[[noreturn]] void execProgram(const std::vector<char*>& argv, const TerminalOptions& options) {
  resetSignals();
  for (const int signalNumber : options.ignoredSignals) {
    ::signal(signalNumber, SIG_IGN);
  }
  for (const auto& entry : options.environment) {
    const auto equals = entry.find('=');
    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  const rlimit noCoreFiles{0, 0};  // a test that ends the program with SIGABRT wants no core file
  ::setrlimit(RLIMIT_CORE, &noCoreFiles);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Ends the stand-in shell as its job ended.
[[noreturn]] void endAs(int status) {
  if (WIFEXITED(status)) {
    ::_exit(WEXITSTATUS(status));
  }
  const int signalNumber = WTERMSIG(status);
  ::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
  ::_exit(126);
}

// What a job-control shell does for one job on its terminal (standard
// input): starts it in a process group of its own, in the foreground or
// not, takes the terminal back when the job stops and, if told, continues
// it in the background. A job that stops in the background is reported
// and killed, so that the test cannot hang on it.
[[noreturn]] void runAsShell(const std::vector<char*>& argv, const TerminalOptions& options) {
  for (const int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) {
    ::signal(signalNumber, SIG_IGN);
  }
  const rlimit noCoreFiles{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCoreFiles);
  termios shellModes{};
  ::tcgetattr(STDIN_FILENO, &shellModes);
  const bool foreground = options.job == TerminalJob::foreground;
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    if (foreground) {
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
    }
    execProgram(argv, options);
  }
  ::setpgid(job, job);
  if (foreground) {
    ::tcsetpgrp(STDIN_FILENO, job);
  }
  if (::write(kJobReports, &job, sizeof job) != sizeof job) {
    ::_exit(126);
  }
  bool inBackground = !foreground;
  int status = 0;
  while (true) {
    if (::waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) {
        continue;
      }
      ::_exit(126);
    }
    if (!WIFSTOPPED(status)) {
      break;
    }
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    if (inBackground || !options.backgroundAfterStop) {
      if (::write(kJobReports, &kStoppedInTheBackground, 1) != 1) {
        ::_exit(126);
      }
      ::kill(job, SIGKILL);
      continue;
    }
    if (options.shellRestoresModes) {
      ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    }
    inBackground = true;
    ::kill(-job, SIGCONT);
  }
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  endAs(status);
}

}  // namespace

struct TerminalSession::Emulator {
  Emulator(int rows, int columns) : terminal(vterm_new(rows, columns)), screen(vterm_obtain_screen(terminal)) {
    vterm_set_utf8(terminal, 1);
    vterm_screen_set_callbacks(screen, &kScreenCallbacks, &record);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(terminal); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void show(std::string_view bytes) { vterm_input_write(terminal, bytes.data(), bytes.size()); }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  VTerm* terminal;
  VTermScreen* screen;
  ScreenRecord record;
};

TerminalSession::TerminalSession(const std::string& program, const TerminalOptions& options)
    : rows_(options.rows), columns_(options.columns), emulator_(std::make_unique<Emulator>(rows_, columns_)) {
  emulator_->show(options.earlierOutput);
  start(program, options);
}

TerminalSession::~TerminalSession() {
  if (!status_) {
    ::kill(program_, SIGKILL);
    ::kill(child_, SIGKILL);
    reapIfEnded(true);
  }
  if (slave_ >= 0) {
    ::close(slave_);
  }
  if (standardErrorPipe_ >= 0) {
    ::close(standardErrorPipe_);
  }
  if (jobReports_ >= 0) {
    ::close(jobReports_);
  }
  ::close(master_);
}

void TerminalSession::start(const std::string& program, const TerminalOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  if (::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(slave_, F_SETFD, FD_CLOEXEC) != 0) {
    throw std::runtime_error("F_SETFD on the pseudo-terminal failed");
  }
  if (options.outputHeld && ::tcflow(slave_, TCOOFF) != 0) {
    throw std::runtime_error("tcflow TCOOFF failed");
  }
  modesAtStart_ = terminalModes();
  int reportWriter = -1;
  if (options.job != TerminalJob::sessionLeader) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    jobReports_ = ends[0];
    reportWriter = ends[1];
  }
  int outputFile = -1;
  if (!options.standardOutputFile.empty()) {
    outputFile = ::open(options.standardOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (outputFile < 0) {
      throw std::runtime_error("cannot create " + options.standardOutputFile);
    }
  }
  int errorWriter = -1;
  if (options.standardErrorApart) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    standardErrorPipe_ = ends[0];
    errorWriter = ends[1];
  }
  // A program built for another system starts through its emulator (Wine).
  std::istringstream command(shellCommandFor(program));
  std::vector<std::string> words{std::istream_iterator<std::string>(command), {}};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (const auto& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);

  child_ = ::fork();
  if (child_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child_ == 0) {
    // A new session with the terminal as its controlling one, as a shell
    // would start the program in the foreground.
    if (::login_tty(slave_) != 0) {
      ::_exit(126);
    }
    if ((outputFile >= 0 && ::dup2(outputFile, STDOUT_FILENO) < 0) ||
        (errorWriter >= 0 && ::dup2(errorWriter, STDERR_FILENO) < 0)) {
      ::_exit(126);
    }
    if (reportWriter < 0) {
      ::closefrom(3);
      execProgram(argv, options);
    }
    ::dup2(reportWriter, kJobReports);
    ::fcntl(kJobReports, F_SETFD, FD_CLOEXEC);  // the shell's, not the job's
    ::closefrom(kJobReports + 1);
    runAsShell(argv, options);
  }
  program_ = child_;
  if (reportWriter >= 0) {
    ::close(reportWriter);
    if (::read(jobReports_, &program_, sizeof program_) != sizeof program_) {
      throw std::runtime_error("the stand-in shell could not start the job");
    }
  }
  if (outputFile >= 0) {
    ::close(outputFile);
  }
  if (errorWriter >= 0) {
    ::close(errorWriter);
  }
}

bool TerminalSession::takeOutput(int waitMilliseconds) {
  // Both at once, so that neither fills up while the program waits on it;
  // poll passes over the pipe once it is closed (-1).
  pollfd ready[]{{master_, POLLIN, 0}, {standardErrorPipe_, POLLIN, 0}};
  if (::poll(ready, 2, waitMilliseconds) <= 0) {
    return false;
  }
  char buffer[65536];
  bool took = false;
  if (ready[0].revents != 0) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    // Nothing (EIO) once every slave side is closed and the output all read.
    if (got > 0) {
      emulator_->show(std::string_view(buffer, static_cast<std::size_t>(got)));
      took = true;
    }
  }
  if (ready[1].revents != 0) {
    const ssize_t got = ::read(standardErrorPipe_, buffer, sizeof buffer);
    if (got > 0) {
      standardError_.append(buffer, static_cast<std::size_t>(got));
      took = true;
    } else {
      ::close(standardErrorPipe_);
      standardErrorPipe_ = -1;
    }
  }
  return took;
}

bool TerminalSession::reapIfEnded(bool wait) {
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(child_, &status, wait ? 0 : WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped != child_) {
    return false;
  }
  status_ = status;
  return true;
}

int TerminalSession::waitingInput() const {
  int count = 0;
  return slave_ >= 0 && ::ioctl(slave_, FIONREAD, &count) == 0 ? count : 0;
}

bool TerminalSession::waitForText(std::string_view text) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if (screenText().find(text) != std::string::npos) {
      return true;
    }
    if (status_) {
      return false;  // ended, and everything it wrote is on the screen
    }
    if (!takeOutput(kPollMilliseconds) && reapIfEnded(false)) {
      waitForExit();
    }
  }
  return false;
}

int TerminalSession::waitForExit() {
  const auto deadline = Clock::now() + kPatience;
  while (!status_ && Clock::now() < deadline) {
    takeOutput(kPollMilliseconds);
    reapIfEnded(false);
  }
  if (!status_) {
    return -1;
  }
  if (jobReports_ >= 0) {
    char report = 0;
    stoppedInTheBackground_ = ::read(jobReports_, &report, 1) == 1 && report == kStoppedInTheBackground;
  }
  if (slave_ >= 0) {
    // The input queue and the modes live as long as a slave side is open: look first.
    modesAtExit_ = terminalModes();
    keysLeftAtExit_ = waitingInput();
    ::close(slave_);
    slave_ = -1;
  }
  // With the slave side closed, the master reads everything the program
  // wrote and then fails with EIO; the pipe ends as the program's side closes.
  while (Clock::now() < deadline && takeOutput(kPollMilliseconds)) {
  }
  return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

int TerminalSession::endingSignal() const { return status_ && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0; }

std::string TerminalSession::terminalModes() const {
  std::array<char, kDeviceNameSize> device{};
  if (::ptsname_r(master_, device.data(), device.size()) != 0) {
    throw std::runtime_error("ptsname_r failed");
  }
  RunOptions options = runOptionsWith({"-a"});
  options.standardInputFile = device.data();
  options.onBuildMachine = true;
  const RunResult stty = runProgram("stty", options);
  // Modes that were not read would compare equal and hide a change.
  if (stty.exitCode != 0 || stty.standardOutput.empty()) {
    throw std::runtime_error("stty -a on " + std::string(device.data()) + " failed: " + stty.standardError);
  }
  return stty.standardOutput;
}

bool TerminalSession::waitUntilEchoIsOff() const {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    termios modes{};
    if (::tcgetattr(slave_, &modes) == 0 && (modes.c_lflag & ECHO) == 0) {
      return true;
    }
    std::this_thread::sleep_for(kRecheckInterval);
  }
  return false;
}

void TerminalSession::releaseOutput() { ::tcflow(slave_, TCOON); }

bool TerminalSession::waitUntilCatching(int signalNumber) const {
  const std::uint64_t bit = std::uint64_t{1} << (signalNumber - 1);
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if ((caughtSignals(program_) & bit) != 0) {
      return true;
    }
    std::this_thread::sleep_for(kRecheckInterval);
  }
  return false;
}

void TerminalSession::sendSignal(int signalNumber) const { ::kill(program_, signalNumber); }

void TerminalSession::type(std::string_view keys) {
  if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("cannot type on the terminal");
  }
}

bool TerminalSession::waitForWaitingInput(int count) const {
  const auto deadline = Clock::now() + kPatience;
  while (waitingInput() < count) {
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(kRecheckInterval);
  }
  return true;
}

void TerminalSession::show(std::string_view bytes) { emulator_->show(bytes); }

std::string TerminalSession::character(int row, int column) const { return textOf(emulator_->cell(row, column)); }

std::string TerminalSession::shown(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += character(row, column);
  }
  return text;
}

std::string TerminalSession::row(int row) const { return withoutTrailingBlanks(shown(row, 1, columns_)); }

int TerminalSession::rowShowing(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(text) != std::string::npos) {
      return r;
    }
  }
  return 0;
}

std::string TerminalSession::screenText() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) {
    text += row(r);
    text += '\n';
  }
  return text;
}

const std::vector<std::string>& TerminalSession::history() const { return emulator_->record.history; }

bool TerminalSession::cursorVisible() const { return emulator_->record.cursorVisible; }

ScreenColour TerminalSession::foreground(int row, int column) const {
  const VTermScreenCell cell = emulator_->cell(row, column);
  return colourOf(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}

std::vector<std::string> TerminalSession::everyRowShown() const {
  std::vector<std::string> shownRows = history();
  for (int at = 1; at <= rows_; ++at) {
    shownRows.push_back(row(at));
  }
  while (!shownRows.empty() && shownRows.back().empty()) {
    shownRows.pop_back();
  }
  return shownRows;
}

ScreenColour TerminalSession::background(int row, int column) const {
  const VTermScreenCell cell = emulator_->cell(row, column);
  return colourOf(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

bool TerminalSession::blinking(int row, int column) const { return emulator_->cell(row, column).attrs.blink != 0; }

ScreenPosition TerminalSession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator_->terminal), &position);
  return {position.row + 1, position.col + 1};
}

TerminalOptions terminalOptionsWith(std::vector<std::string> arguments) {
  TerminalOptions options;
  options.arguments = std::move(arguments);
  return options;
}

}  // namespace testing_support
