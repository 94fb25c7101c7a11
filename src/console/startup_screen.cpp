#include "console/startup_screen.h"

#include "console/screen.h"
#include "main/command_line.h"
#include "main/console_output.h"
#include "main/halt.h"

namespace {

constexpr int kArgumentCount = 4;

}  // namespace

const std::array<std::string_view, 10> kBanner{
    "                                     __  __",
    "                                     / // /",
    "      ______________   _________  / // / _",
    "      \\_______     /  /   ___   \\/ // //_/",
    "            /     /__/   /___/  / // ,<     -*- Zelk Proudly Presents -*-",
    "           /     /   |   ______/ // /|  \\ -*- We Rule The O/T Scene! -*-",
    "          /__________|\\_______/_//_/ |__\\ -*- Orvane Teleris Utilitys -*-",
    "+---\\_______|qRx--------------------------------------------------------------+",
    "      Orvane Teleris  Quellox v1.0  O/T Door by Ossi Varjola/Zelk 1996",
    "+-----------------------------------------------------------------------------+",
};

const std::array<std::string_view, 2> kUsage{
    "Usage  : Quellox [confname] [confpath] [datapath] [pcbfile]",
    "Example: Quellox o/t_utils c:\\bbs\\conf1 c:\\bbs\\data c:\\bbs\\bulls1\\bull1.pcb",
};

void startupScreen() {
  clearScreen();
  setColours(kLightGrey, kBlack);
  for (const std::string_view line : kBanner) {
    writeConsoleLine(line);
  }
  setColours(kDarkGrey, kBlack);
  for (int n = 1; n <= kArgumentCount; ++n) {
    if (commandArgument(n).empty()) {
      for (const std::string_view line : kUsage) {
        writeConsoleLine(line);
      }
      haltRun(kNormalExitCode);
    }
  }
}
