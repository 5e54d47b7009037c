#pragma once
// HAAS G-code (source code 104) into program text: the program starts at its first O word, comments
// are skipped, rapid moves only move the tool, G12/G13 cut circle pockets, G70 drills bolt-hole
// circles, and M97/M99 run local subprograms.

#include "gcode/BlockDialects.h"
#include "tools/input/MillInput.h"

class CHaasInput : public CMillInput {
 public:
  explicit CHaasInput(const ConvertRequest& request);
  int TitleTextId() const override { return 2; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadStreamLine(line); }
  void ConvertLine(const std::string& line) override;
  bool StepAfterLine() override { return FollowSubprogram(); }
  void FinishOutput() override;
  void InterpretWord(char letter, double value) override;
  void InterpretGCode(int code) override;
  void InterpretMCode(int code) override;
  void EndOfBlock() override;
  void HandleStops() override;
  void WriteHeader(std::string name) override;
  void WritePosition() override;
  const BlockDialect& Dialect() const override { return HaasDialect(); }

 private:
  bool FollowSubprogram();
  // A cycle line with L0: the cycle is set up and its X and Y move the tool, but no hole is drilled.
  void MoveWithoutHole();
  void WriteBoltHole(int cycle);
  void WriteCirclePocket(int direction);

  bool skipMode = false;
  bool lZero = false;  // the block holds L0
  bool insideCall = false;  // an M97 jumped and its M99 has not returned yet
  std::size_t returnOffset = 0;
  std::size_t subprogramStart = 0;
  int repeatCounter = 0;
};

// What the operator reads when an M99 comes without a call to return from.
inline constexpr const char* kUncalledReturnNotice = "M99 without M97: the program ends here.";
