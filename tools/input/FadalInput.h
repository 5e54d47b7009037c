#pragma once
// FADAL G-code (source code 107) into program text.

#include "gcode/BlockDialects.h"
#include "tools/input/MillInput.h"

// The words of FADAL files: the mill's, and E, the fixture.
inline constexpr WordLetters kFadalLetters("EFGIJKLMNPQRSTXYZ");

// The refusals of a fixture word the converter does not write, after the word ("E0", "E7").
inline constexpr const char* kNoFixtureNotice =
    " names no fixture (it cancels the fixture offset): the converter reads E1 to E6, the fixtures G54 to G59; "
    "write the fixture the program is cut in.";
inline constexpr const char* kFixtureNotWrittenNotice =
    " names a fixture the converter does not write: it reads E1 to E6, the fixtures G54 to G59.";

class CFadalInput : public CMillInput {
 public:
  explicit CFadalInput(const ConvertRequest& request);
  int TitleTextId() const override { return 5; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadStreamLine(line); }
  void ConvertLine(const std::string& line) override { ScanBlock(line, kFadalLetters); }
  void InterpretWord(char letter, double value) override;
  bool TakesShift() const override { return true; }
  const BlockDialect& Dialect() const override { return FadalDialect(); }
  void InterpretGCode(int code) override;
  const char* UnitsNotNamedNotice() const override { return kFadalUnitsNotNamedNotice; }
};
