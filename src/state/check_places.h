#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// The place of every check in the program, in one table: the program
/// reports a failed check by it ("Runtime error 002 at 0002:0001."), and
/// the table of quellox(1) is generated from it, so the manual cannot drift
/// from the program. A place is fixed: it names the check, not where the
/// check sits in the source, so a sysop can look up a night's log line in
/// the manual of any build. Never renumber a place; add new ones.
///
/// Each row: the place's name in the code, its area (the part of the
/// program that makes the check), the check's number within the area, and
/// which operation on which file failed, as the manual says it.
///
/// On a disk file the bulletin's bytes reach the file in 128-byte blocks,
/// so a failed write shows at the write operation that filled the block.
#define QUELLOX_CHECK_PLACES(PLACE)                                                                             \
  PLACE(openConferenceUserFile, users, 0x0001, "opening confpath\\users.cnf for reading and writing")           \
  PLACE(readFirstRecord, users, 0x0002, "reading the first 500-byte record of users.cnf")                       \
  PLACE(openMainUserFile, users, 0x0003, "opening datapath\\users.dat for reading and writing")                 \
  PLACE(createBulletin, users, 0x0004, "creating pcbfile, or emptying the existing file")                       \
  PLACE(readListedRecord, users, 0x0005, "reading the next 500-byte record of users.cnf in the listing")        \
  PLACE(testEndOfUserFile, users, 0x0006, "learning the size of users.cnf after a record (end of the listing)") \
  PLACE(countUserFileRecords, users, 0x0007, "counting the records of users.cnf as it is opened")               \
  PLACE(countListedRecord, users, 0x0008, "counting the next record of users.cnf in the listing")               \
  PLACE(standardStreamIsInput, users, 0x0009,                                                                   \
        "finding that standard output or error is users.cnf or users.dat, so nothing is shown")                 \
  PLACE(writeHeaderTop, bulletin, 0x0101, "writing the header's first line")                                    \
  PLACE(writeHeaderUpper, bulletin, 0x0102, "writing the header's second line")                                 \
  PLACE(writeHeaderBoxOpening, bulletin, 0x0103, "writing the start of the header's box line")                  \
  PLACE(writeConferenceName, bulletin, 0x0104, "writing the conference name")                                   \
  PLACE(writeConferenceNameSpace, bulletin, 0x0105, "writing the space after a long conference name")           \
  PLACE(writeConferenceNameFill, bulletin, 0x0106, "writing the fill spaces after the conference name")         \
  PLACE(writeHeaderBoxClosing, bulletin, 0x0107, "writing the end of the header's box line")                    \
  PLACE(writeHeaderLower, bulletin, 0x0108, "writing the header's fourth line")                                 \
  PLACE(writeColumnTitles, bulletin, 0x0109, "writing the column titles")                                       \
  PLACE(writeHeaderEnd, bulletin, 0x010A, "writing the header's empty last line")                               \
  PLACE(writeUserLineStart, bulletin, 0x0201, "writing the start of a user line")                               \
  PLACE(writeFullTextColumn, bulletin, 0x0202, "writing a name or location that fills its column")              \
  PLACE(writeText, bulletin, 0x0203, "writing a name or location")                                              \
  PLACE(writeTextBackspaces, bulletin, 0x0204, "writing the backspaces after a long name or location")          \
  PLACE(writeTextFill, bulletin, 0x0205, "writing the fill spaces after a short name or location")              \
  PLACE(writeTextSeparator, bulletin, 0x0206, "writing the space after a name or location")                     \
  PLACE(writeWideNumber, bulletin, 0x0207, "writing a number that fills its column, with its space")            \
  PLACE(writeNumberFill, bulletin, 0x0208, "writing the fill spaces before a number")                           \
  PLACE(writeNumber, bulletin, 0x0209, "writing a number and its space")                                        \
  PLACE(writeLastNumber, bulletin, 0x020A, "writing the messages posted, the line's last number")               \
  PLACE(writeUserLineEnd, bulletin, 0x020B, "writing the line end of a user line")                              \
  PLACE(writeFooterTop, bulletin, 0x0301, "writing the footer's first line")                                    \
  PLACE(writeFooterUpper, bulletin, 0x0302, "writing the footer's second line")                                 \
  PLACE(writeFooterBoxOpening, bulletin, 0x0303, "writing the start of the footer's count line")                \
  PLACE(writeCountBackspaces, bulletin, 0x0304, "writing the backspaces before the user count")                 \
  PLACE(writeCountLine, bulletin, 0x0305, "writing the user count and the rest of its line")                    \
  PLACE(writeFooterLower, bulletin, 0x0306, "writing the footer's last box line")                               \
  PLACE(writeClosingByte, bulletin, 0x0307, "writing the closing byte 1 and its line end")                      \
  PLACE(writeTrailingSpaces, bulletin, 0x0308, "writing the first 84 of the closing spaces")                    \
  PLACE(writeLastTrailingSpaces, bulletin, 0x0309, "writing the last 51 of the closing spaces")                 \
  PLACE(closeBulletin, bulletin, 0x030A, "closing pcbfile: its last bytes are handed over")                      \
  PLACE(createOutput, top, 0x0001, "creating the file that takes the place of output once complete")           \
  PLACE(writeListRow, top, 0x0002, "writing a row of the list as data (csv, json or html)")                    \
  PLACE(finishOutput, top, 0x0003, "handing over the last bytes of output")                                   \
  PLACE(completeOutput, top, 0x0004, "putting the complete output in the place of the old one")                \
  PLACE(showUsageOrVersion, top, 0x0005, "writing the usage or the version to standard output (--help, --version)") \
  PLACE(writeRankedTitle, top, 0x0101, "writing the title of the ranked bulletin (Top 10 Posters)")            \
  PLACE(writeRankedColumnTitles, top, 0x0102, "writing the column titles of the ranked bulletin")             \
  PLACE(writeRankedHeaderEnd, top, 0x0103, "writing the empty line after the ranked bulletin's column titles") \
  PLACE(writeRankedLineStart, top, 0x0201, "writing the start of a ranked user line")                         \
  PLACE(writeRankedLineEnd, top, 0x0202, "writing the line end of a ranked user line")                        \
  PLACE(writeRankedCountLine, top, 0x0301, "writing the footer's line of how many were ranked of how many users") \
  PLACE(writeRankedWindowLine, top, 0x0104, "writing the ranked bulletin's line of the window's nights")          \
  PLACE(openStore, history, 0x0001, "opening the history store, or making it where it is missing")             \
  PLACE(storeIsInput, history, 0x0002, "finding that the history store is users.cnf or users.dat")            \
  PLACE(storeOnNetwork, history, 0x0003, "finding that the history store lies on a network file system")      \
  PLACE(storeNotQuellox, history, 0x0004, "finding that the history store is not a quellox store")             \
  PLACE(storeFromNewerVersion, history, 0x0005, "finding that the history store comes from a newer quellox")  \
  PLACE(storeCorrupt, history, 0x0006, "finding the history store damaged")                                    \
  PLACE(storeBusy, history, 0x0007, "waiting for another run that is writing the history store")              \
  PLACE(upgradeStore, history, 0x0008, "upgrading a history store of an older layout")                        \
  PLACE(recordNight, history, 0x0009, "writing the night's numbers to the history store")                    \
  PLACE(readWindow, history, 0x000A, "reading what changed in a window of time from the history store")

/// The first half of a place: the part of the program that makes the check.
/// The run sequence and the console make no check that can fail (console
/// writes never fail), so their areas hold no place yet.
enum class CheckArea : std::uint16_t {
  run = 0x0001,
  users = 0x0002,
  bulletin = 0x0003,
  console = 0x0004,
  top = 0x0005,
  history = 0x0006,
};

struct CheckAreaEntry {
  CheckArea area;
  std::string_view description;
};

/// What each area's checks are about, as the manual heads them.
inline constexpr std::array kCheckAreas{
    CheckAreaEntry{CheckArea::run, "the run sequence"},
    CheckAreaEntry{CheckArea::users, "opening the files, and the listing of users.cnf"},
    CheckAreaEntry{CheckArea::bulletin, "writing the bulletin, pcbfile"},
    CheckAreaEntry{CheckArea::console, "the console"},
    CheckAreaEntry{CheckArea::top, "quellox-top's output, and its ranked bulletin"},
    CheckAreaEntry{CheckArea::history, "the history store (--history)"},
};

#define QUELLOX_PLACE_NAME(name, area, check, operation) name,
enum class CheckPlace { QUELLOX_CHECK_PLACES(QUELLOX_PLACE_NAME) };
#undef QUELLOX_PLACE_NAME

/// One row of the table; kCheckPlaces holds them in the order of CheckPlace.
struct CheckPlaceEntry {
  std::string_view name;
  CheckArea area;
  std::uint16_t check;
  std::string_view operation;
};

#define QUELLOX_PLACE_ENTRY(name, area, check, operation) \
  CheckPlaceEntry{#name, CheckArea::area, check, operation},
inline constexpr std::array kCheckPlaces{QUELLOX_CHECK_PLACES(QUELLOX_PLACE_ENTRY)};
#undef QUELLOX_PLACE_ENTRY

/// Whether quellox itself makes the checks of the area; the others are
/// quellox-top's own (its output, its history store).
constexpr bool isQuelloxArea(CheckArea area) { return area != CheckArea::top && area != CheckArea::history; }

constexpr const CheckPlaceEntry& entryOf(CheckPlace place) { return kCheckPlaces[static_cast<std::size_t>(place)]; }

/// What each error number of a report means, in a few words, for a log
/// that names a failure beside its report ("file not found"). The manual's
/// EXIT STATUS says the same at length.
struct ErrorNumberEntry {
  std::uint8_t number;
  std::string_view words;
};

inline constexpr std::array kErrorNumberWords{
    ErrorNumberEntry{2, "file not found"},       ErrorNumberEntry{3, "path not found"},
    ErrorNumberEntry{4, "too many open files"},  ErrorNumberEntry{5, "access denied"},
    ErrorNumberEntry{100, "disk read error"},    ErrorNumberEntry{101, "disk write error (disk full)"},
    ErrorNumberEntry{150, "write-protected"},    ErrorNumberEntry{152, "not ready"},
    ErrorNumberEntry{154, "data error on read"}, ErrorNumberEntry{156, "seek error"},
    ErrorNumberEntry{160, "write fault"},        ErrorNumberEntry{162, "general failure"},
    ErrorNumberEntry{215, "arithmetic overflow"}, ErrorNumberEntry{255, "break"},
};
