#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace platform {

enum class StandardStream { input, output, error };

/// How a message names the stream: "standard output".
constexpr std::string_view nameOf(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return "standard input";
    case StandardStream::output:
      return "standard output";
    case StandardStream::error:
      return "standard error";
  }
  return {};
}

/// Whether the stream can be used as a program uses it (standard input read,
/// the others written); the failure says why not, in the system's words
/// ("Bad file descriptor" for one closed at start, see
/// holdClosedStandardStreams).
Result<void> streamUsable(StandardStream stream);

/// Whether the stream goes to a terminal.
bool isTerminal(StandardStream stream);

/// Whether the stream is the journal's own stream, as systemd hands one to
/// a service: JOURNAL_STREAM names its device and inode, and the stream is
/// that file (a stream redirected since is not).
bool isJournalStream(StandardStream stream);

/// The columns of the terminal the stream goes to; 80 when it does not tell.
int terminalWidth(StandardStream stream);

/// The rows of the terminal the stream goes to; 25 when it does not tell.
int terminalHeight(StandardStream stream);

/// The disk file the stream is; nothing for a terminal, a pipe, a device,
/// or a stream closed at start.
std::optional<FileIdentity> diskFileOf(StandardStream stream);

/// The disk file that `path` leads to, the name taken as the system takes
/// it (no DOS lookup, as InputStream opens it), looked at without opening
/// it, so that a FIFO is not waited on; nothing when it leads to no disk
/// file.
std::optional<FileIdentity> diskFileAt(std::string_view path);

/// Hands every byte to the stream; a closed or broken one is ignored. A
/// failure builds no words, so that the console's writes need no heap.
void writeAll(StandardStream stream, std::string_view bytes);

/// Where the bytes of a checked write went, when nothing failed: all were
/// delivered, or the reader went away (a pager quit early, `head` had
/// enough). The second is no failure of the writer's, and not reported,
/// but nothing more is worth writing.
enum class Delivery { complete, readerGone };

/// Hands every byte to the stream, waiting while it cannot take more (a
/// non-blocking one that is full). A closed pipe is the reader gone, not
/// the end of the process (see failOnBrokenPipes).
Result<Delivery> writeAllChecked(StandardStream stream, std::string_view bytes);

/// A write to a pipe that nobody reads fails with a broken pipe instead of
/// ending the process by a signal.
void failOnBrokenPipes();

}  // namespace platform
