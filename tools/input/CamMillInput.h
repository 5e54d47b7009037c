#pragma once
// CAM mill G-code (source code 103) into program text.

#include "gcode/BlockDialects.h"
#include "tools/input/MillInput.h"

class CCamMillInput : public CMillInput {
 public:
  explicit CCamMillInput(const ConvertRequest& request);
  int TitleTextId() const override { return 1; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadLine(line); }
  const BlockDialect& Dialect() const override { return CamMillDialect(); }
  void InterpretWord(char letter, double value) override;
  void InterpretGCode(int code) override;
  void InterpretMCode(int code) override;
};
