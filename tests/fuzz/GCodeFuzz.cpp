// G-code as it comes: any text is turned into the run file, as the preprocessing thread does before
// a run.

#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "tests/fuzz/FuzzMachine.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  const auto path = machine.Qen() / "FUZZ.NC";
  qen::fuzz::FuzzMachine::Put(path, data, size);
  std::FILE* gcode = std::fopen(path.c_str(), "rb");
  std::FILE* run = std::tmpfile();
  if (gcode && run) {
    CInterpreterState start;
    TString preamble;
    ParseProgramStream(preamble, gcode, run, 0, start, MachineToolRadii());
  }
  if (gcode) std::fclose(gcode);
  if (run) std::fclose(run);
  return 0;
}
