/*
 * Checks how the tool radius shifts a programmed path and how records wait in a window before they
 * reach the output. Some tests parse G-code into a temporary run file and compare the display
 * texts of its records. Others feed stored records straight into the look-ahead buffer, drain it
 * with empty strings and take the released bytes. The tool table is shared program state, so tests
 * that depend on a diameter set it before they run.
 */
#include "run/LookAheadBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "board/ToolTable.h"
#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/ParseProgram.h"
#include "tests/run/RunFileSupport.h"

namespace {

// Tool 1 has radius 5, tool 2 diameter 12.7.
void SetUpTools() {
  CToolTable& tools = GetSysStat().GetToolTable();
  tools.GetRecord(1).SetDiameter(10);
  // The table takes diameters and the path is offset by half of one: 12.7 gives the 6.35 that the
  // tool change case expects in Y.
  tools.GetRecord(2).SetDiameter(12.7);
}

// The display texts of the run file of a millimetre program run with tool 1 (radius 5).
struct Compensated {
  bool ok;
  std::vector<std::string> texts;
};

// G21 goes in front of the snippet, so its numbers stay millimetres and match the expected texts
// unscaled. The texts are collected even when the parse fails, which lets a test look at what was
// written up to then.
Compensated Compensate(const std::string& gcode) {
  FilePtr source = FileWith("G21\n" + gcode);
  FilePtr run(std::tmpfile());
  SetUpTools();
  CInterpreterState start;
  // With both tool numbers set, a snippet can start with G41 or G42 and needs no tool change to
  // get radius 5.
  start.previous.T.value = start.previous.spindleTool.value = 1;
  // The cases are about the path, not the feed: they run on from a feed already set.
  start.feedInForce = true;
  TString preamble;
  Compensated result;
  result.ok = ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii());
  result.texts = TextsOf(ContentsOf(run.get()));
  return result;
}

std::vector<std::string> Expect(std::initializer_list<std::string> texts) { return texts; }

}  // namespace

TEST(CutterCompensation, CornersWithRadiusFive) {
  struct Case {
    const char* name;
    std::string gcode;
    std::vector<std::string> texts;
  };
  // G41 offsets to the left of travel, G42 to the right. At the outside corner the line along +X
  // moves down to Y-5 and the line along +Y moves out to X15, so an arc about (10, 0) joins (10,
  // -5) to (15, 0). At the inside corner the offset lines Y5 and X5 cross at (5, 5). The
  // counter-clockwise arc about (10, 10) has its centre on the left, so its radius of 10 shrinks
  // to 5 and it ends at X15.
  const std::vector<Case> cases = {
      {"outside corner: offset end, then an arc about the corner to the next offset start",
       "G42 G1 X10 Y0\nY10\nG40\n",
       Expect({"G64", "G42", "G01 X10.000000 Y-5.000000 Z0.000000",
               "G03 X15.000000 Y0.000000 Z0.000000 XC10.000000 YC0.000000 ZC0.000000",
               "G01 X15.000000 Y10.000000 Z0.000000", "G40"})},
      {"inside corner: the offset lines meet, no arc", "G41 G1 X10 Y0\nY10\nG40\n",
       Expect({"G64", "G41", "G01 X5.000000 Y5.000000 Z0.000000", "G01 X5.000000 Y10.000000 Z0.000000", "G40"})},
      {"a rapid goes to the start of the offset line", "G41\nG0 X0 Y0 Z2\nG1 X10\nG40\n",
       Expect({"G64", "G41", "G00 X0.000000 Y5.000000 Z2.000000", "G01 X10.000000 Y5.000000 Z2.000000", "G40"})},
      {"after G40 moves are written as programmed", "G41 G1 X10 Y0\nG40 X20 Y7\n",
       Expect({"G64", "G41", "G01 X10.000000 Y5.000000 Z0.000000", "G40", "G01 X20.000000 Y7.000000 Z0.000000"})},
      {"a work offset cancels compensation and is written twice", "G41 G1 X10 Y0\nG54\nX20\n",
       Expect({"G64", "G41", "G01 X10.000000 Y5.000000 Z0.000000", "G54", "G54",
               "G01 X20.000000 Y0.000000 Z0.000000"})},
      {"a tool change sets the radius of the moves after it", "T2 M6\nG41 G1 X10 Y0\nG40\n",
       Expect({"G64", "M06", "G41", "G01 X10.000000 Y6.350000 Z0.000000", "G40"})},
      {"a plunge goes down at the offset start of the next line", "G41\nG0 X0 Y0 Z2\nG1 Z-1\nX10\nG40\n",
       Expect({"G64", "G41", "G00 X0.000000 Y0.000000 Z2.000000", "G01 X0.000000 Y5.000000 Z-1.000000",
               "G01 X10.000000 Y5.000000 Z-1.000000", "G40"})},
      {"a retract before a rapid stays on the compensated path", "G41 G1 X10 Y0\nZ5\nG0 X50\nG40\n",
       Expect({"G64", "G41", "G01 X10.000000 Y5.000000 Z0.000000", "G01 X10.000000 Y5.000000 Z5.000000",
               "G00 X50.000000 Y0.000000 Z5.000000", "G40"})},
      {"a repeated point is passed over: the offset lines still meet at the inside corner",
       "G41 G1 X30 Y0\nX30 Y0\nY10\nG40\n",
       Expect({"G64", "G41", "G01 X25.000000 Y5.000000 Z0.000000", "G01 X25.000000 Y5.000000 Z0.000000",
               "G01 X25.000000 Y10.000000 Z0.000000", "G40"})},
      {"an arc after a line keeps its centre", "G41 G1 X10 Y0\nG3 X20 Y10 I0 J10\nG40\n",
       Expect({"G64", "G41", "G01 X10.000000 Y5.000000 Z0.000000",
               "G03 X15.000000 Y10.000000 Z0.000000 XC10.000000 YC10.000000 ZC0.000000", "G40"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Compensated result = Compensate(c.gcode);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.texts, c.texts);
  }
}

TEST(CutterCompensation, GeometryThatCannotBeOffsetEndsThePreparation) {
  const Compensated result = Compensate("G41 G1 X10 Y0\nZ-1\nZ-2\nX20\nG40\n");
  EXPECT_FALSE(result.ok);
  // Failure alone is not enough: the X20 move must not have reached the file shifted to Y5, as if
  // its start had been worked out.
  for (const std::string& text : result.texts) EXPECT_NE(text, "G01 X20.000000 Y5.000000 Z-2.000000");
}

// Tool 3 has radius 2; the machine's tool table is not asked.
class GivenRadii final : public CToolRadii {
 public:
  double RadiusOf(int tool) const override { return tool == 3 ? 2 : 0; }
};

TEST(CutterCompensation, OffsetsByTheRadiusTheRunHandsIt) {
  // Diameter 10 would offset by 5, so the expected Y-2 can come from the radius object alone and
  // not from the table.
  GetSysStat().GetToolTable().GetRecord(3).SetDiameter(10);
  const GivenRadii radii;
  CCutterCompensator compensator(radii);
  CInterpreterState start;
  start.previous.T.value = start.previous.spindleTool.value = 3;
  compensator.SetStart(start);
  CLookAheadBuffer buffer;
  int status = 0;
  for (const std::string& stored : {StoredForm(CRDG42()), StoredForm(CRDG01(10, 0, 0)), StoredForm(CRDG40())}) {
    FeedLookAhead(buffer, compensator, stored, status);
  }
  while (FeedLookAhead(buffer, compensator, std::string(), status) > 0) ASSERT_EQ(status, CCutterCompensator::eDone);
  std::string output;
  TakeReleasedRecords(buffer, output);
  EXPECT_EQ(TextsOf(output), Expect({"G42", "G01 X10.000000 Y-2.000000 Z0.000000", "G40"}));
}

// The parse of a program hands the compensator the radii it is given, whatever the tool table says.
TEST(CutterCompensation, TheParseOffsetsByTheRadiiItIsHanded) {
  GetSysStat().GetToolTable().GetRecord(3).SetDiameter(10);
  const GivenRadii radii;
  FilePtr source = FileWith("G21\nG42 G1 X10 Y0\nG40\n");
  FilePtr run(std::tmpfile());
  CInterpreterState start;
  start.previous.T.value = start.previous.spindleTool.value = 3;
  start.feedInForce = true;
  TString preamble;
  ASSERT_TRUE(ParseProgramStream(preamble, source.get(), run.get(), 0, start, radii));
  const std::vector<std::string> texts = TextsOf(ContentsOf(run.get()));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "G01 X10.000000 Y-2.000000 Z0.000000"), texts.end())
      << "offset by the given radius 2, not the table's 5";
}

TEST(LookAheadBuffer, RecordsLeaveInOrderOnlyWhenSixtyThreeWaitBehindOrAtTheFlush) {
  CLookAheadBuffer buffer;
  const GivenRadii radii;
  CCutterCompensator compensator(radii);
  std::string expected;
  int status = 0;
  for (int i = 0; i < 10; ++i) {
    const std::string stored = StoredForm(CRDS(i));
    expected += stored;
    // The return value is the number of records already waiting ahead of the new one, 0 for the
    // first and 9 for the tenth.
    EXPECT_EQ(FeedLookAhead(buffer, compensator, stored, status), i);
  }
  std::string released;
  EXPECT_EQ(TakeReleasedRecords(buffer, released), 0);
  // An empty string adds no record and moves the flush on. The limit of 20 rounds makes a flush
  // that never finishes fail the test instead of hanging it.
  for (int round = 0; round < 20 && FeedLookAhead(buffer, compensator, std::string(), status) > 0; ++round) {
  }
  EXPECT_EQ(TakeReleasedRecords(buffer, released), static_cast<int>(expected.size()));
  EXPECT_EQ(released, expected);

  for (int i = 0; i < 63; ++i) FeedLookAhead(buffer, compensator, StoredForm(CRDS(i)), status);
  TakeReleasedRecords(buffer, released);
  // The string still held the first ten records before the call above, so finding it empty shows
  // that the call replaces the contents instead of appending.
  EXPECT_TRUE(released.empty());
  // The sixty-fourth record pushes out the oldest, S0, and leaves 63 waiting.
  FeedLookAhead(buffer, compensator, StoredForm(CRDS(63)), status);
  TakeReleasedRecords(buffer, released);
  EXPECT_EQ(released, StoredForm(CRDS(0)));
  EXPECT_EQ(buffer.ring.Pending(), 63);
}
