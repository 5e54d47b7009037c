#pragma once
// CAM mill G-code (source code 103) into program text.

#include "tools/input/MillInput.h"

// The refusal of a length or a feed before the file names its units: CAM posts name them, and a file
// read in inches that means millimetres would cut a part 25.4 times too large.
inline constexpr const char* kUnitsNotNamedNotice =
    "A length or a feed (X, Y, Z, I, J, K, R, Q or F) comes before G20 (inches) or G21 (millimetres): the "
    "file does not name its units. Write G21 or G20 at its start.";

class CCamMillInput : public CMillInput {
 public:
  explicit CCamMillInput(const ConvertRequest& request);
  int TitleTextId() const override { return 1; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadLine(line); }
  void InterpretWord(char letter, double value) override;
  void InterpretGCode(int code) override;
  void InterpretMCode(int code) override;

 private:
  bool unitsNamed = false;  // a G20 or G21 has been read
};
