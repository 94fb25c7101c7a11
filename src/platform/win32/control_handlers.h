#pragma once

#include <atomic>
#include <cstdint>

/// The console's control events (the break keys, the console closing,
/// logging off, shutting down), private to the Windows layer of the
/// platform. One handler, in control_handlers.cpp, answers every event, so
/// that what an event does, and in which order, is written in one place.
/// An event that ends the process first waits out a swap of the output
/// (EventsHeldOff) and any drawing (ConsoleTurn), then removes the guarded
/// temporary file and gives the console back (saved_console.h).
namespace platform::win32 {

/// The break (Ctrl-C, Ctrl-Break) only sets `breakPending`, which the main
/// line acts on; the other events end the process with `exitCode`.
void noteBreaks(std::atomic<bool>& breakPending, std::uint8_t exitCode);

/// Every event, the break too, ends the process with `exitCode`; only a
/// break that comes once the output is in place is let be, so that the run
/// completes.
void endAtEvents(std::uint8_t exitCode);

/// From here to the end of the process the break does nothing, whatever
/// is asked after; the other events go on as before.
void holdBreaksToTheEnd();

/// The events are the system's again: a break ends the process as it
/// would have, after the clean-up above.
void leaveEventsToTheSystem();

/// Until temporaryFileGone or temporaryFileInPlace, an event that ends the
/// process removes the file at `path` first. The path must live until
/// then; one file at a time.
void guardTemporaryFile(const wchar_t* path);
void temporaryFileGone();
/// The temporary file has taken the output's place: the output is complete.
void temporaryFileInPlace();

/// Makes sure that an event that ends the process gives the console back
/// (saveConsole) first.
void guardConsole();

/// While one lives, an event waits: the output's swap happens whole or
/// not at all, and an event that comes during it is handled after it.
class EventsHeldOff {
 public:
  EventsHeldOff();
  ~EventsHeldOff();
  EventsHeldOff(const EventsHeldOff&) = delete;
  EventsHeldOff& operator=(const EventsHeldOff&) = delete;
};

/// Drawing and the handler take turns at the console, so that once the
/// handler has given the console back nothing more is drawn in a file's
/// colours before the process ends.
class ConsoleTurn {
 public:
  ConsoleTurn();
  ~ConsoleTurn();
  ConsoleTurn(const ConsoleTurn&) = delete;
  ConsoleTurn& operator=(const ConsoleTurn&) = delete;
};

}  // namespace platform::win32
