#include "night_board.h"

#include <filesystem>

#include "support/programs.h"

namespace testing_support {

namespace {

std::string copyInto(const TempDir& directory, const std::string& program) {
  const std::filesystem::path from(program);
  const std::string to = directory / from.filename().string();
  std::filesystem::copy_file(from, to);
  return to;
}

}  // namespace

std::string tomlLiteral(const std::string& text) { return "'" + text + "'"; }

const std::string& NightBoard::nightly() {
  // Once for every test of the process: the copies take a moment. The
  // directory goes at the process's exit, with the copies in it.
  static const TempDir installed;
  static const std::string program = [] {
    for (const std::string& beside : {kQuellox, kViewer, kQuelloxTop}) {
      copyInto(installed, beside);
    }
    return copyInto(installed, kNightly);
  }();
  return program;
}

NightBoard::NightBoard(const std::vector<std::string>& names) : names_(names) {
  for (std::size_t at = 0; at < names.size(); ++at) {
    conferences_.push_back(std::make_unique<Conference>(std::vector<fixtures::UserEntry>{
        {"Sysop", "Anytown", 12, 3456, 78}, {"Caller " + std::to_string(at), "Elsewhere", 1, 20, 5}}));
  }
  writeConfig(configText());
}

std::string NightBoard::bulletin(std::size_t at) const { return outputs_ / ("bull" + std::to_string(at) + ".pcb"); }
std::string NightBoard::exportFile(std::size_t at) const { return outputs_ / ("bull" + std::to_string(at) + ".msg"); }
std::string NightBoard::listFile(std::size_t at) const { return outputs_ / ("top" + std::to_string(at) + ".pcb"); }

std::string NightBoard::configText() const {
  std::string text = "history = " + tomlLiteral(outputs_ / "history.db") + "\nweb = " + tomlLiteral(web()) + "\n";
  for (std::size_t at = 0; at < conferences_.size(); ++at) {
    const Conference& conference = *conferences_[at];
    text += "\n[[conference]]\nname = \"" + names_[at] + "\"\nconfpath = " + tomlLiteral(conference.confPath()) +
            "\ndatapath = " + tomlLiteral(conference.dataPath()) + "\nbulletin = " + tomlLiteral(bulletin(at)) +
            "\nexports = [{ format = \"ctrla\", file = " + tomlLiteral(exportFile(at)) + " }]" +
            "\nlists = [{ by = \"posted\", count = 5, skip = [\"Sysop\"], file = " + tomlLiteral(listFile(at)) +
            " }]\n";
  }
  return text;
}

void NightBoard::writeConfig(const std::string& text) const { writeFile(configFile(), text); }

RunResult NightBoard::run(std::vector<std::string> arguments, RunOptions options) const {
  options.arguments = {"--config", configFile()};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return runProgram(nightly(), options);
}

}  // namespace testing_support
