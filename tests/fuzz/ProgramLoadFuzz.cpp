// Saved programs as they come: a file of any bytes is loaded as the operator's program, as the
// program I/O screens open it.

#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "tests/fuzz/FuzzMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  qen::fuzz::FuzzMachine::Put(machine.Qen() / "FUZZ.QEN", data, size);
  CProgramDoc doc;
  CProgramStream stream(1);
  doc.SerializeProgram(stream, "C:\\QEN\\FUZZ.QEN");
  return 0;
}
