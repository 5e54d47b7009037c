// Two mill tools set up as the operator does it, through the tool table screen with a touch-off
// against the reference, then a program that cuts a profile and a line with the large tool and drills
// a hole with the small one, run on the built-in board: where the board went shows each tool's
// diameter and Z offset, and no tool is moved sideways below the top of the part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "events/basic/DrillEvent.h"
#include "events/basic/MillEvent.h"
#include "events/pockets/RectEvents.h"
#include "screens/setup/MillToolTableScreens.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/ControlKeys.h"

namespace {

using qen::test::control::Mill;

using qen::test::Append;
using qen::test::BoxWatcher;
using qen::test::New;
using qen::test::NewMillLine;
using qen::test::Put;
using qen::test::RunRecord;
namespace keys = qen::test::controlkeys;
namespace rows = qen::test::controlrows;

constexpr int ToolTableRow = 134;

struct ToolSetup {
  int number;
  double diameter;
  double touchOffZ;  // where the machine stands when the tool's tip touches the top of the part
};

constexpr ToolSetup kLarge{1, 10.0, -20.0}, kSmall{2, 6.0, -12.0};

class ToolOffsetsEndToEnd : public qen::test::ControlSessionTest {
 protected:
  // The tools entered here are the machine's: a later test of the same process would cut with their
  // length offsets.
  void TearDown() override {
    GetSysStat().GetToolTable().ClearAll();
    ControlSessionTest::TearDown();
  }
  static const CToolRecord& Tool(int n) { return GetSysStat().GetToolTable().GetRecord(n); }

  static double CachedZ() {
    double x = 0, y = 0, z = 0, offset = 0;
    GetSlave().GetCachedPosition(x, y, z, offset);
    return z;
  }

  void Type(const std::string& text) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(keys::Enter);
  }

  // The machine brought down until the tool touches the top of the part, as with the handwheel.
  void BringZTo(double z) {
    GetSlave().PresetAxis(2, z);
    ASSERT_TRUE(HandleKeysUntil([z] { return std::fabs(CachedZ() - z) < 1e-6; })) << State();
  }

  // From the mode select: the tool table, the reference touched off where the machine stands, then
  // each tool's diameter typed and its tip touched off on the top of the part; back on the mode select.
  void EnterTools(const std::vector<ToolSetup>& tools) {
    Press(keys::F4);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Setup; })) << State();
    Press(keys::F1);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == ToolTableRow; })) << State();
    BringZTo(0);
    Press(keys::Enter);
    ASSERT_TRUE(HandleKeysUntil([] { return GetSysStat().IsToolRefSet(); })) << State();
    for (const ToolSetup& tool : tools) {
      const int n = tool.number;
      ASSERT_TRUE(HandleKeysUntil(
          [n] { return Setup_ProgTools.GetCursorRow() == n + 1 && Setup_ProgTools.GetCursorColumn() == 1; }))
          << "the cursor on tool " << n << "'s diameter: " << State();
      char typed[32];
      std::snprintf(typed, sizeof typed, "%g", tool.diameter);
      Type(typed);
      ASSERT_TRUE(HandleKeysUntil([&tool] { return Tool(tool.number).GetDiameter() == tool.diameter; })) << State();
      BringZTo(tool.touchOffZ);
      Press(keys::Enter);  // the tip is on the top: height 0
      ASSERT_TRUE(HandleKeysUntil([n] { return Setup_ProgTools.GetCursorColumn() == 3; })) << State();
      Press(keys::Enter);  // no Z mod
      Type("1");           // an end mill
      ASSERT_TRUE(HandleKeysUntil([n] { return Tool(n).GetType() == 1; })) << State();
    }
    Press(keys::Esc);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::SelectMode; })) << State();
  }
};

TEST_F(ToolOffsetsEndToEnd, EachToolCutsWithItsDiameterAndZOffset) {
  StartControl(Mill);
  GetSysStat().GetToolTable().ClearAll();
  EnterTools({kLarge, kSmall});
  ASSERT_FALSE(HasFailure());
  EXPECT_DOUBLE_EQ(Tool(1).GetZOffset(), -20.0);
  EXPECT_DOUBLE_EQ(Tool(2).GetZOffset(), -12.0);

  // The large tool cuts round the outside of a 40 x 20 block, 2 deep, then a groove 1 deep that
  // ends in the part; the small tool drills a hole 5 deep.
  auto* profile = New<CRectProfileEvent>(13);
  ASSERT_NE(profile, nullptr);
  Put(profile->TOOL, 1);
  Put(profile->FEEDRATE, 1500);
  Put(profile->ZFEEDRATE, 600);
  Put(profile->FINFEEDRATE, 1200);
  Put(profile->RPM, 1000);
  Put(profile->FINRPM, 1500);
  Put(profile->ZRAPID, 5);
  Put(profile->ZEND, -2);
  Put(profile->PASSES, 1);
  Put(profile->FINCUT, 0);
  Put(profile->XBEG, 10);
  Put(profile->YBEG, 10);
  Put(profile->XEND, 50);
  Put(profile->YEND, 30);
  Put(profile->TOOL_OFFSET, 2);  // outside
  Append(profile);
  Append(NewMillLine(70, 10, 70, 30, -1, 1));
  auto* drill = New<CDrillEvent>(2);
  ASSERT_NE(drill, nullptr);
  Put(drill->XEND, 90);
  Put(drill->YEND, 20);
  Put(drill->ZEND, -5);
  Put(drill->ZRAPID, 2);
  Put(drill->PECKS, 1);
  Put(drill->ZFEEDRATE, 300);
  Put(drill->TOOL, 2);
  Append(drill);

  const int toolBefore = GetSysStat().GetTool();
  const qen::test::BoardPoint start = qen::test::BoardPosition();
  SaveProgramFile("TOOLS.QEN");
  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("TOOLS.QEN"));
  // The tools stand as entered: the program opened anew brings no table of its own.
  GetSysStat().SetToolTableLoaded(true);
  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(boxes.Shown(), 0) << State();
  EXPECT_EQ(record.toolChanges, (std::vector<int>{1, 2}));

  // The profile: its deepest cuts stand 2 below the large tool's top, on the block's outline widened
  // by the tool's radius (5), never closer.
  const auto fromBlock = [](double x, double y) {
    return std::hypot(std::max({10 - x, 0.0, x - 50}), std::max({10 - y, 0.0, y - 30}));
  };
  int atDepth = 0;
  double left = 1e9, right = -1e9, low = 1e9, high = -1e9;
  for (const EmulatedMove& m : record.MovesOf(1)) {
    if (std::fabs(m.z - (-20 - 2)) > 1e-3) continue;
    ++atDepth;
    EXPECT_GE(fromBlock(m.x, m.y), 5 - 1e-3) << "a cut bites into the block at (" << m.x << ", " << m.y << ")";
    left = std::min(left, m.x);
    right = std::max(right, m.x);
    low = std::min(low, m.y);
    high = std::max(high, m.y);
  }
  EXPECT_GT(atDepth, 3) << record.Ends(1);
  EXPECT_NEAR(left, 5, 1e-3);
  EXPECT_NEAR(right, 55, 1e-3);
  EXPECT_NEAR(low, 5, 1e-3);
  EXPECT_NEAR(high, 35, 1e-3);
  EXPECT_TRUE(record.Reached(2, {70, 30, -21})) << "the groove's end, 1 below the large tool's top: " << record.Ends(2);
  EXPECT_TRUE(record.Reached(3, {90, 20, -17})) << "the hole's bottom, 5 below the small tool's top: " << record.Ends(3);
  double deepest = 0;
  for (const EmulatedMove& m : record.MovesOf(3)) deepest = std::min(deepest, m.z);
  EXPECT_NEAR(deepest, -17, 1e-3) << "the small tool went no deeper";

  // Rapid moves sideways only with the tool in the spindle clear of the part: the tool changes
  // (each stop M0 brings in the next tool of the run) lift the tool before they travel.
  const auto topOf = [](int tool) { return Tool(tool).GetZOffset(); };
  int tool = toolBefore;
  std::size_t nextChange = 0;
  double x = start.x, y = start.y, z = start.z;
  for (const EmulatedMove& m : record.moves) {
    if (m.group == 'M' && m.number == 0 && nextChange < record.toolChanges.size()) {
      tool = record.toolChanges[nextChange++];
    }
    if (m.group != 'G' || m.number > 3) continue;
    const bool sideways = std::fabs(m.x - x) > 1e-3 || std::fabs(m.y - y) > 1e-3;
    if (m.number == 0 && sideways) {
      EXPECT_GE(std::min(z, m.z), topOf(tool) - 1e-3)
          << "tool " << tool << " rapids from (" << x << ", " << y << ", " << z << ") to (" << m.x << ", " << m.y
          << ", " << m.z << ") in event " << m.eventNumber << " below the part's top " << topOf(tool);
    }
    x = m.x;
    y = m.y;
    z = m.z;
  }
}

}  // namespace
