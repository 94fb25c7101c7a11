#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "nightly/board_config.h"

/// What a night runs: for each conference its steps in order, each one
/// program with its argument vector and the one file it writes. The
/// programs keep their own rules for their files; the plan only decides
/// what each is asked to do.
namespace nightly {

enum class Program { quellox, view, top };

/// The program's name, as it is installed.
std::string_view programName(Program program);

enum class StepKind { bulletin, exportFile, bulletinPage, list, listPage };

struct Step {
  StepKind kind = StepKind::bulletin;
  Program program = Program::quellox;
  std::vector<std::string> arguments;  // after the program's name
  std::string output;
  std::string what;  // as the log names the step: "bulletin", "export ctrla"
  int line = 0;      // where the configuration asks for it
};

struct ConferencePlan {
  const ConferenceEntry* conference = nullptr;
  std::string pageName;     // its part of the board's page names ("o-t_utils")
  std::vector<Step> steps;  // the bulletin first, then what reads it, then the lists
};

struct NightPlan {
  const BoardConfig* config = nullptr;
  std::vector<ConferencePlan> conferences;
  std::optional<std::string> boardPage;  // web/index.html, with a web directory and every conference
};

/// The plan of the night for every conference, or for the one named by
/// `only`; each step's arguments checked by the program's own reader of
/// them, and no two outputs one file, no output an input. A mistake names
/// the configuration's line and key.
std::variant<NightPlan, ConfigMistake> planNight(const BoardConfig& config, const std::optional<std::string>& only);

/// The file name of a page in the web directory.
std::string webFile(const std::string& web, const std::string& name);

}  // namespace nightly
