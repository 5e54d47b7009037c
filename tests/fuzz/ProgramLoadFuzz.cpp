// Saved programs as they come: a file of any bytes is loaded as the operator's program, as the
// program I/O screens open it: into the current program, emptied first, so that every event read
// takes its fields from the file.

#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "tests/fuzz/FuzzMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  qen::fuzz::FuzzMachine::Put(machine.Qen() / "FUZZ.QEN", data, size);
  CProgramDoc& doc = CurrentProgramDoc();
  doc.Reset("0");
  CProgramStream stream(1);
  doc.SerializeProgram(stream, "C:\\QEN\\FUZZ.QEN");
  // What one input loaded does not stay to meet the next.
  doc.Reset("0");
  return 0;
}
