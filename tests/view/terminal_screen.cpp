#include "terminal_screen.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace view_testing {

namespace {

void appendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An empty cell shows as a blank.
void appendTextOf(const VTermScreenCell& cell, std::string& out) {
  appendUtf8(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), out);
}

std::string textOf(const VTermScreenCell* cells, int count) {
  std::string text;
  for (int column = 0; column < count; ++column) {
    appendTextOf(cells[column], text);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int keepScrolledRow(int columns, const VTermScreenCell* cells, void* history) {
  static_cast<std::vector<std::string>*>(history)->push_back(textOf(cells, columns));
  return 1;
}

constexpr VTermScreenCallbacks kScreenCallbacks{
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = nullptr,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = keepScrolledRow,
    .sb_popline = nullptr,
};

int paletteIndexOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) || !VTERM_COLOR_IS_INDEXED(&colour)) {
    return -1;
  }
  return colour.indexed.idx;
}

[[noreturn]] void startChild(const std::string& program, const std::vector<std::string>& arguments, int errWrite) {
  ::dup2(errWrite, STDERR_FILENO);
  ::closefrom(STDERR_FILENO + 1);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Reads the descriptor into `out`; false once it has nothing more to give.
bool readSome(int descriptor, std::string& out) {
  std::array<char, 4096> buffer{};
  const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
  if (got < 0 && errno == EINTR) {
    return true;
  }
  if (got <= 0) {
    return false;  // EIO on the pty once the program has closed its side
  }
  out.append(buffer.data(), static_cast<std::size_t>(got));
  return true;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      terminal_(vterm_new(rows, columns)),
      history_(std::make_unique<std::vector<std::string>>()) {
  vterm_set_utf8(terminal_, 1);
  VTermScreen* screen = vterm_obtain_screen(terminal_);
  vterm_screen_set_callbacks(screen, &kScreenCallbacks, history_.get());
  vterm_screen_reset(screen, 1);
}

TerminalScreen::~TerminalScreen() {
  if (terminal_ != nullptr) {
    vterm_free(terminal_);
  }
}

TerminalScreen::TerminalScreen(TerminalScreen&& other) noexcept
    : rows_(other.rows_),
      columns_(other.columns_),
      terminal_(std::exchange(other.terminal_, nullptr)),
      history_(std::move(other.history_)) {}

void TerminalScreen::feed(std::string_view bytes) { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

VTermScreenCell TerminalScreen::cellAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

std::string TerminalScreen::shown(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last && column <= columns_; ++column) {
    appendTextOf(cellAt(row, column), text);
  }
  return text;
}

std::string TerminalScreen::rowText(int row) const {
  std::string text = shown(row, 1, columns_);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int TerminalScreen::foregroundAt(int row, int column) const { return paletteIndexOf(cellAt(row, column).fg); }

int TerminalScreen::backgroundAt(int row, int column) const { return paletteIndexOf(cellAt(row, column).bg); }

bool TerminalScreen::blinksAt(int row, int column) const { return cellAt(row, column).attrs.blink != 0; }

int TerminalScreen::cursorRow() const {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
  return cursor.row + 1;
}

int TerminalScreen::cursorColumn() const {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
  return cursor.col + 1;
}

int TerminalScreen::rowShowing(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (rowText(row).find(text) != std::string::npos) {
      return row;
    }
  }
  return 0;
}

TerminalRun runOnTerminal(const std::string& program, const std::vector<std::string>& arguments, int rows,
                          int columns) {
  std::array<int, 2> errPipe{};
  if (::pipe(errPipe.data()) != 0) {
    throw std::runtime_error("pipe failed");
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (child == 0) {
    startChild(program, arguments, errPipe[1]);
  }
  ::close(errPipe[1]);

  TerminalRun run{-1, {}, TerminalScreen(rows, columns)};
  std::string screenBytes;
  std::array<pollfd, 2> streams{pollfd{master, POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    if (::poll(streams.data(), streams.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (streams[i].fd >= 0 && streams[i].revents != 0 &&
          !readSome(streams[i].fd, i == 0 ? screenBytes : run.standardError)) {
        ::close(streams[i].fd);
        streams[i].fd = -1;
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.screen.feed(screenBytes);
  return run;
}

}  // namespace view_testing
