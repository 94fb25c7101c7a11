#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/console_device.h"
#include "platform/files.h"
#include "records/bulletin_file.h"
#include "records/conference_user_record.h"

/// Everything the steps of a run share, in one place. It is a static object,
/// so it is zero (every file closed and without a name) before the first
/// step of the run, and it lives until the process ends.
struct ProgramState {
  std::span<char* const> commandLineWords;  // what followed the program's name
  platform::ConsoleDevice console;
  std::uint8_t textAttribute = 0;
  std::atomic<bool> breakPending = false;  // set by the break key's handler only
  platform::File conferenceUserFile;
  platform::File mainUserFile;
  Bulletin bulletin;
  ConferenceUserRecord recordBuffer;
  std::int32_t recordNumber = 0;
};

extern ProgramState program;
