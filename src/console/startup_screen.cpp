#include "console/startup_screen.h"

#include <cstddef>

#include "console/screen.h"
#include "state/command_line.h"
#include "state/console_writes.h"
#include "state/halt.h"

namespace {

constexpr std::size_t kNameLineIndex = 8;

}  // namespace

// The logo spells "Zelk" in slanted letters; only the Z reaches down into
// the rule below it, where the artist signed. Rows 5 to 7 end in column 42 so
// that each tagline starts in column 43.
const std::array<std::string_view, 10> kBanner{
    "                                     __  __",
    "                                     / // /",
    "      _____________                 / // /",
    "      \\_______    /   _______      / // //",
    "       ____/   __/   / _____ \\    / // /_/ -*- Zelk Proudly Presents -*-",
    "      /     _/      /  ______/   / // /\\ \\ -*- We Rule The O/T Scene! -*-",
    "     /    /__       \\_______/   /_//_/ \\_\\ -*- Orvane Teleris Utilitys -*-",
    "+---/_______|qRx--------------------------------------------------------------+",
    "      Orvane Teleris  Quellox v1.0  O/T Door by Ossi Varjola of Zelk 1996",
    "+-----------------------------------------------------------------------------+",
};

const std::array<std::string_view, 2> kUsage{
    "Usage  : Quellox [confname] [confpath] [datapath] [pcbfile]",
    "Example: Quellox o/t_utils c:\\bbs\\conf1 c:\\bbs\\data c:\\bbs\\bulls1\\bull1.pcb",
};

void startupScreen() {
  showBanner(kBanner[kNameLineIndex]);
  if (!holdsEveryArgument()) {
    for (const std::string_view line : kUsage) {
      writeConsoleLine(line);
    }
    haltRun(kNormalExitCode);
  }
}

void showBanner(std::string_view nameLine) {
  clearScreen();
  setColours(kLightGrey, kBlack);
  for (std::size_t line = 0; line < kBanner.size(); ++line) {
    writeConsoleLine(line == kNameLineIndex ? nameLine : kBanner[line]);
  }
  setColours(kDarkGrey, kBlack);
}
