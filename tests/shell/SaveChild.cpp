// A program the kill test starts and kills in the middle of its saves. "program N" saves BIG.QEN and
// "settings N" writes the settings in the working folder, N rounds (0: until killed), alternating
// between two contents, and writes one byte to its output after each finished save. At start it does
// what the control does at start: it removes the copies an earlier kill left behind.

#include "events/ProgramStream.h"
#include "platform/FileReplace.h"
#include "settings/CConfig.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool SaveProgram(int round) {
  // About 250 KB, so a kill falls inside the write as often as around it.
  CProgramStream out(0);
  const std::string line = std::string(60, round % 2 ? 'B' : 'A') + "\n";
  for (int i = 0; i < 4000; ++i) out.Append(line);
  return out.SaveToFile("BIG.QEN");
}

void ChangeSettings(CConfig& config, int round) {
  const int value = round % 2 ? 111 : 222;
  for (int* field : {&config.SearchEditParams0, &config.SearchEditParams1, &config.SearchEditParams2,
                     &config.SearchEditParams3, &config.SearchEditParams4, &config.SearchEditParams5,
                     &config.RS232BaudRate}) {
    *field = value;
  }
  config.PanelDriver.Assign(round % 2 ? "ODD.exe" : "EVEN.exe");
  config.Code100XPosValue.Assign(round % 2 ? "1.5" : "2.5");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: QENSaveChild program|settings ROUNDS\n", stderr);
    return 100;
  }
  RemoveStaleCopies(".");
  const std::string what = argv[1];
  const int rounds = std::atoi(argv[2]);
  const std::unique_ptr<CConfig> config = what == "settings" ? std::make_unique<CConfig>() : nullptr;
  for (int round = 0; rounds == 0 || round < rounds; ++round) {
    if (config) {
      ChangeSettings(*config, round);
      config->WriteConfig("QENConfig.ini");
    } else if (!SaveProgram(round)) {
      return 1;
    }
    if (write(STDOUT_FILENO, "+", 1) != 1) return 2;
  }
  return 0;
}
