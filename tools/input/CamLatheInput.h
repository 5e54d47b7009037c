#pragma once
// CAM lathe G-code (source code 602) into program text with lathe records: rapid moves, turns, arcs,
// drills, bores and threads, and the named-word cycle lines G130, G137 and G138.

#include <cstddef>
#include <string>

#include "gcode/BlockDialects.h"
#include "tools/input/GCodeConverter.h"

// A named word of a cycle line: its value and its mark ("A", "I" or none).
struct NamedWord {
  double value = 0.0;
  std::string mark;
};

class CCamLatheInput : public CGCodeConverter {
 public:
  explicit CCamLatheInput(const ConvertRequest& request);
  int TitleTextId() const override { return 4; }

 protected:
  LineRead ReadNextLine(std::string& line) override { return input->ReadLine(line); }
  void ConvertLine(const std::string& line) override;
  void FinishOutput() override;
  void WriteHeader(std::string name) override;
  void InterpretWord(char letter, double value) override;
  void EndOfBlock() override;
  void ScaleKeptLengths(double factor) override;
  const BlockDialect& Dialect() const override { return CamLatheDialect(); }
  // G92 is a thread pass here.
  int OtherMotionCode() const override { return modal.motion == 5 ? 92 : -1; }

 private:
  void InterpretGCode(int code);
  void HandleStops();
  // The record frame up to its type line, and its comment line and end.
  void BeginLatheRecord(EventKind kind, std::string_view typeName);
  void EndLatheRecord();
  void WriteSpeedLine(double speed, bool surfaceSpeed);
  void WriteFeedLine();
  void WriteCoordinate(const char* name, double value, const std::string& mark);
  void WriteBeginFields(const GCodePoint& c);
  void WritePosition();
  void WriteStopPosition();
  void WriteTurn();
  void WriteArcMove(int direction);
  // One ARC record about the centre (radius, Z), turning no more than half round.
  void WriteArc(int direction, double centreRadius, double centreZ);
  void WriteDrillOrBore(int cycle);
  void WriteThread();
  bool CheckCycleLine(const std::string& line);
  void WriteDrillCycleLine(const std::string& line);
  void WriteThreadCycleLine(const std::string& line, bool withMinorDiameter);
  NamedWord FindNamedWord(const char* name, const std::string& line);
  // The cycle line's speed: surface speed SS when given, else S when given, else none.
  void WriteCycleSpeed(const std::string& line);
  double SurfaceSpeedFactor() const { return unitFactor != 1.0 ? 0.3048 : 1.0; }

  bool commentsUsed = false;
  std::size_t commentsOffset = 0;
  bool positionPending = false;
  // Whether the file has put the tool at an X, a Z yet: until then the tool stands where the run starts,
  // which is no point the file names, so a rapid to any X or Z is a move (G0 X0 Z0 first among them).
  bool xKnown = false, zKnown = false;
  double positionEndX = 0.0, positionEndZ = 0.0;
  std::size_t positionOffset = 0;
  // A drilling cycle's record ends at the hole's bottom; the file's tool stands at the cycle's R level.
  bool standsAtReturnLevel = false;
  // A feed along the axis is a DRILL record, which goes back up to where the feed began; the file's tool
  // stands at the hole's bottom, where the next cut begins.
  bool standsAtHoleBottom = false;
  // The thread whose passes are still coming: its record is the last one written.
  bool threadIsLast = false;
  double threadStartX = 0.0;
  double threadR = 0.0;
  int threadPasses = 0;
  std::size_t threadSideOffset = 0;
};
