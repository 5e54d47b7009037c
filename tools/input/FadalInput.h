#pragma once
// FADAL G-code (source code 107) into program text.

#include "tools/input/MillInput.h"

class CFadalInput : public CMillInput {
 public:
  explicit CFadalInput(const ConvertRequest& request);
  int TitleTextId() const override { return 5; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadStreamLine(line); }
  bool TakesShift() const override { return true; }
  void InterpretGCode(int code) override;
  const char* UnitsNotNamedNotice() const override { return kFadalUnitsNotNamedNotice; }
};
