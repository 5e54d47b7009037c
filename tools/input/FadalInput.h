#pragma once
// FADAL G-code (source code 107) into program text.

#include "tools/input/MillInput.h"

class CFadalInput : public CMillInput {
 public:
  explicit CFadalInput(const ConvertRequest& request);
  int TitleTextId() const override { return 5; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadStreamLine(line); }
  // A line with M2 or M30 and no coordinate word ends the program.
  bool StepAfterLine() override { return modal.stop != 3; }
  bool TakesShift() const override { return true; }
  void InterpretGCode(int code) override;
  const char* UnitsNotNamedNotice() const override { return kFadalUnitsNotNamedNotice; }
};
