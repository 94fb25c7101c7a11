#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/reading_rules.h"
#include "screen/caller_screen.h"

/// Screen cases as data, as libvterm's t/*.test files are written: the
/// bytes of a file, the dialect it is read in (by its definition, as a host
/// reads it, or as the viewer shows it on a terminal), and every row the
/// screen shows. tests/screen_cases/README.md tells the format. Beside the
/// runner's parts: the screen a case's file makes, and its rows as text.
namespace testing_support {

struct CellCheck {
  int row;     // from 0, as the screen hands its rows on
  int column;  // from 0
  view::ScreenCell cell;
};

/// A colour the terminal shows in a cell, where a view is tested.
struct ForegroundCheck {
  int row;     // from 1, as the terminal counts
  int column;  // from 1
  std::string colour;  // as testing_support::palette names it, lowercase: "yellow"
};

struct ScreenCase {
  std::string name = {};
  std::string place = {};  // the case file and its line, for a failure's message
  std::optional<std::string> problem = {};  // a line of the case that the format does not know
  dialects::Dialect dialect = dialects::Dialect::pcb;
  std::optional<std::string> host = {};  // none: the dialect by its definition
  std::string bytes = {};
  std::vector<std::string> rows = {};  // every row shown, in order, blanks at the end dropped
  std::vector<CellCheck> cells = {};
  dialects::Bit7 bit7 = dialects::Bit7::blink;
  bool fails = false;  // the reader gives up on the file
  // A case of the viewer on a terminal.
  bool onTerminal = false;
  std::string fileName = {};               // the file's name: the viewer tells the dialect by it
  std::optional<std::string> from = {};    // --from
  std::optional<std::string> toldAs = {};  // without --from, the dialect its name and bytes tell
  std::vector<ForegroundCheck> foregrounds = {};
};

/// The cases of one file of tests/screen_cases, by its name without
/// ".test"; a line the format does not know fails the test that reads it.
std::vector<ScreenCase> screenCasesOf(std::string_view suite);
/// The cases of a text in the format; `source` names it in messages.
std::vector<ScreenCase> parseScreenCases(std::string_view text, std::string_view source);

/// What a case's screen shows, its file read the way the case says, handed
/// over whole or a byte at a time.
struct CaseScreen {
  std::vector<view::ScreenRow> rows;
  dialects::Bit7 bit7;
  bool failed;
};
CaseScreen screenOfCase(const ScreenCase& screenCase, bool byteAtATime);

/// A row's bytes, blanks at its end dropped.
std::string textOf(const view::ScreenRow& row);
std::vector<std::string> textsOf(const std::vector<view::ScreenRow>& rows);

}  // namespace testing_support
