#include "nightly/night_plan.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>

#include "dos_screen/argument_separators.h"
#include "platform/standard_streams.h"
#include "top/top_options.h"
#include "view/view_options.h"

namespace nightly {

namespace {

constexpr std::string_view kBoardPage = "index.html";
constexpr std::string_view kPageFormat = "html";

// Thrown within the planning only, to carry the first mistake out.
struct Refusal {
  ConfigMistake mistake;
};

std::vector<std::string_view> viewsOf(const std::vector<std::string>& words) { return {words.begin(), words.end()}; }

// A page name from the conference's name: what a URL and every file
// system keep as it is, anything else a dash.
std::string pageNameOf(std::string_view name) {
  std::string page;
  for (const char character : name) {
    const bool kept = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                      (character >= '0' && character <= '9') || character == '_' || character == '-';
    page += kept ? character : '-';
  }
  return page;
}

// How two names of files are compared when a file is not there yet: the
// same path once "." and ".." are resolved, in any ASCII case, since the
// programs find a name in any case when it is not there as spelt.
std::string comparableName(const std::string& path) {
  std::string name = std::filesystem::path(path).lexically_normal().generic_string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name;
}

bool sameFile(const std::string& one, const std::string& other) {
  const std::optional<platform::FileIdentity> first = platform::diskFileAt(one);
  const std::optional<platform::FileIdentity> second = platform::diskFileAt(other);
  if (first && second) {
    return *first == *second;
  }
  return comparableName(one) == comparableName(other);
}

class Planner {
 public:
  explicit Planner(const BoardConfig& config) : config_(config) {}

  NightPlan plan(const std::optional<std::string>& only) {
    checkNames(only);
    NightPlan night;
    night.config = &config_;
    for (const ConferenceEntry& conference : config_.conferences) {
      ConferencePlan planned = planConference(conference);
      if (!only || conference.name.value == *only) {
        night.conferences.push_back(std::move(planned));
      }
    }
    if (config_.web) {
      const std::string page = webFile(config_.web->value, std::string(kBoardPage));
      claimOutput(page, config_.web->line, "web");
      // The board's page shows every conference: a run of one leaves it.
      if (!only) {
        night.boardPage = page;
      }
    }
    return night;
  }

 private:
  [[noreturn]] void refuse(int line, std::string key, std::string words) {
    throw Refusal{{config_.file, line, std::move(key), std::move(words)}};
  }

  void checkNames(const std::optional<std::string>& only) {
    if (config_.conferences.empty()) {
      refuse(1, "conference", "no conference is named");
    }
    for (std::size_t at = 0; at < config_.conferences.size(); ++at) {
      const Setting& name = config_.conferences[at].name;
      for (std::size_t before = 0; before < at; ++before) {
        if (config_.conferences[before].name.value == name.value) {
          refuse(name.line, "name", "a second conference of this name");
        }
      }
    }
    if (only && std::none_of(config_.conferences.begin(), config_.conferences.end(),
                             [&](const ConferenceEntry& entry) { return entry.name.value == *only; })) {
      refuse(0, "--only", "no conference is named " + *only);
    }
    if (config_.history) {
      inputs_.push_back({config_.history->value, config_.history->line, "history"});
    }
    for (const ConferenceEntry& conference : config_.conferences) {
      inputs_.push_back({conference.confpath.value + "/users.cnf", conference.confpath.line, "confpath"});
      inputs_.push_back({conference.datapath.value + "/users.dat", conference.datapath.line, "datapath"});
    }
  }

  // quellox takes its arguments as DOS did, cut at every blank.
  void checkOneWord(const Setting& setting, const std::string& key) {
    if (std::any_of(setting.value.begin(), setting.value.end(), dos_screen::separatesArguments)) {
      refuse(setting.line, key, "quellox takes it as one word: no blank or control character");
    }
  }

  ConferencePlan planConference(const ConferenceEntry& conference) {
    checkOneWord(conference.name, "name");
    checkOneWord(conference.confpath, "confpath");
    checkOneWord(conference.datapath, "datapath");
    checkOneWord(conference.bulletin, "bulletin");

    ConferencePlan planned;
    planned.conference = &conference;
    planned.pageName = pageNameOf(conference.name.value);
    const std::string& name = conference.name.value;
    planned.steps.push_back({StepKind::bulletin,
                             Program::quellox,
                             {name, conference.confpath.value, conference.datapath.value, conference.bulletin.value},
                             conference.bulletin.value,
                             "bulletin",
                             conference.bulletin.line});
    claimOutput(conference.bulletin.value, conference.bulletin.line, "bulletin");
    for (const ExportEntry& entry : conference.exports) {
      planned.steps.push_back(
          exportStep(conference, entry.format.value, entry.file.value, entry.format.line, StepKind::exportFile));
      claimOutput(entry.file.value, entry.file.line, "file");
    }
    if (config_.web) {
      const std::string page = webFile(config_.web->value, planned.pageName + ".html");
      planned.steps.push_back(
          exportStep(conference, std::string(kPageFormat), page, conference.name.line, StepKind::bulletinPage));
      claimOutput(page, conference.name.line, "name");
    }
    bool recorded = false;
    std::size_t number = 0;
    for (const ListEntry& entry : conference.lists) {
      ++number;
      planned.steps.push_back(listStep(conference, entry, entry.file.value, std::nullopt, recorded));
      claimOutput(entry.file.value, entry.file.line, "file");
      recorded = true;
      if (config_.web) {
        const std::string page =
            webFile(config_.web->value, planned.pageName + "-list-" + std::to_string(number) + ".html");
        planned.steps.push_back(listStep(conference, entry, page, std::string(kPageFormat), recorded));
        claimOutput(page, entry.line, "lists");
      }
    }
    return planned;
  }

  Step exportStep(const ConferenceEntry& conference, const std::string& format, const std::string& file, int line,
                  StepKind kind) {
    Step step{kind, Program::view, {}, file, kind == StepKind::bulletinPage ? "page" : "export " + format, line};
    step.arguments = {"--format=" + format, "--title=Users of " + conference.name.value, "--output=" + file, "--",
                      conference.bulletin.value};
    const view::ParsedOptions parsed = view::parseViewOptions(viewsOf(step.arguments));
    if (parsed.mistake) {
      refuse(line, "format", "quellox-view refuses it: " + *parsed.mistake);
    }
    return step;
  }

  // The night is recorded in the store once, by the conference's first
  // list; the others rank from it.
  Step listStep(const ConferenceEntry& conference, const ListEntry& entry, const std::string& file,
                const std::optional<std::string>& format, bool recorded) {
    const std::string by = entry.by ? entry.by->value : "posted";
    const std::string over = entry.over ? entry.over->value : "all";
    Step step{format ? StepKind::listPage : StepKind::list,
              Program::top,
              {},
              file,
              (format ? "list page " : "list ") + by + (over == "all" ? "" : " over " + over),
              entry.line};
    std::vector<std::string>& words = step.arguments;
    if (entry.by) {
      words.push_back("--by=" + entry.by->value);
    }
    if (entry.over) {
      words.push_back("--over=" + entry.over->value);
    }
    if (entry.count) {
      words.push_back("--count=" + entry.count->value);
    }
    for (const Setting& skip : entry.skip) {
      words.push_back("--skip=" + skip.value);
    }
    if (format || entry.format) {
      words.push_back("--format=" + (format ? *format : entry.format->value));
    }
    if (config_.history) {
      words.push_back("--history=" + config_.history->value);
      if (recorded) {
        words.emplace_back("--no-record");
      }
    }
    words.insert(words.end(),
                 {"--", conference.name.value, conference.confpath.value, conference.datapath.value, file});
    const top::ParsedTopOptions parsed = top::parseTopOptions(viewsOf(words));
    if (parsed.mistake) {
      refuse(entry.line, "lists", "quellox-top refuses it: " + *parsed.mistake);
    }
    return step;
  }

  // Each output is written by one step alone, and is nobody's input.
  void claimOutput(const std::string& file, int line, const std::string& key) {
    for (const Named& input : inputs_) {
      if (sameFile(input.file, file)) {
        refuse(line, key, file + " is an input (" + input.key + ", line " + std::to_string(input.line) + ")");
      }
    }
    for (const Named& output : outputs_) {
      if (sameFile(output.file, file)) {
        refuse(line, key, file + " is written already (" + output.key + ", line " + std::to_string(output.line) + ")");
      }
    }
    outputs_.push_back({file, line, key});
  }

  struct Named {
    std::string file;
    int line;
    std::string key;
  };

  const BoardConfig& config_;
  std::vector<Named> inputs_;
  std::vector<Named> outputs_;
};

}  // namespace

std::string_view programName(Program program) {
  switch (program) {
    case Program::quellox:
      return "quellox";
    case Program::view:
      return "quellox-view";
    case Program::top:
      return "quellox-top";
  }
  return {};
}

std::string webFile(const std::string& web, const std::string& name) {
  return (std::filesystem::path(web) / name).string();
}

std::variant<NightPlan, ConfigMistake> planNight(const BoardConfig& config, const std::optional<std::string>& only) {
  try {
    return Planner(config).plan(only);
  } catch (const Refusal& refusal) {
    return refusal.mistake;
  }
}

}  // namespace nightly
