// A program file of hole events and an engraving, saved and opened again through the program files,
// made into G-code and a run file, and run to its end on a board that records every call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/DrillEvent.h"
#include "events/basic/EngraveEvent.h"
#include "events/basic/TapEvent.h"
#include "events/pockets/BoltHoleEvent.h"
#include "events/pockets/BoreEvent.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/support/FieldEntry.h"

namespace {

using qen::test::Put;

class HoleProgramRun : public ProgramRunTest {
 protected:
  HoleProgramRun() : ProgramRunTest("holes-run") {}
};

TEST_F(HoleProgramRun, MillHolesAndEngravingRunToTheEnd) {
  GetSysStat().GetToolTable().GetRecord(1).SetDiameter(6.0);
  auto* drill = dynamic_cast<CDrillEvent*>(NewEventOfType(2));
  // The cast gives null where the type number makes another class, and the assertion then stops
  // the test before the fields are used.
  ASSERT_NE(drill, nullptr);
  Put(drill->XEND, 10);
  Put(drill->YEND, 10);
  Put(drill->ZEND, -6);
  Put(drill->ZRAPID, 2);
  Put(drill->PECKS, 3);
  drill->PECKTYPE.SetInt(1);
  Put(drill->ZFEEDRATE, 100);
  // The order of the Append calls is the order of the events in the program, which the type list
  // after SaveAndOpen checks.
  Append(drill);
  auto* tap = dynamic_cast<CTapEvent*>(NewEventOfType(24));
  ASSERT_NE(tap, nullptr);
  Put(tap->XEND, 30);
  Put(tap->YEND, 10);
  Put(tap->ZEND, -8);
  Put(tap->ZRAPID, 2);
  // At 400 turns a minute a pitch of 1.25 means a feed of 500 a minute.
  Put(tap->PITCH, 1.25);
  Put(tap->RPM, 400);
  Append(tap);
  // Three bolt circles that differ in peck type and in place: types 1 to 3 put their centres at Y
  // 20, 40 and 60.
  for (int type = 1; type <= 3; ++type) {
    auto* bolt = dynamic_cast<CBoltHoleEvent*>(NewEventOfType(3));
    ASSERT_NE(bolt, nullptr);
    Put(bolt->NUMHOLES, 4);
    Put(bolt->XCENT, 60);
    Put(bolt->YCENT, 20 * type);
    Put(bolt->RADIUS, 8);
    Put(bolt->ANGLE, 45);
    Put(bolt->ZEND, -5);
    Put(bolt->ZRAPID, 2);
    Put(bolt->PECKS, 2);
    bolt->PECKTYPE.SetInt(type);
    Put(bolt->ZFEEDRATE, 120);
    Append(bolt);
  }
  auto* engrave = dynamic_cast<CEngraveEvent*>(NewEventOfType(35));
  ASSERT_NE(engrave, nullptr);
  Put(engrave->START.X, 0);
  Put(engrave->START.Y, 80);
  Put(engrave->START.Z, -0.3);
  Put(engrave->ZRAPID, 2);
  Put(engrave->HEIGHT, 10);
  ASSERT_TRUE(engrave->TEXT.SetText("QEN 26"));
  Put(engrave->FEEDRATE, 300);
  Put(engrave->ZFEEDRATE, 60);
  Append(engrave);

  // Six events must come back in the order appended; the three 3s are the bolt circles of the
  // loop.
  EXPECT_EQ(SaveAndOpen("C:\\QEN\\HOLES.QEN"), (std::vector<int>{2, 24, 3, 3, 3, 35}));
  const std::vector<std::string> calls = Run("C:\\QEN\\HOLES.GCD");
  EXPECT_TRUE(refusals.empty());
  ASSERT_FALSE(calls.empty());
  // 1 drilled hole in 3 pecks, 1 tapped hole, 12 bolt holes in 2 pecks, then the letters' strokes.
  EXPECT_GE(CountStarting(calls, "LinearMove"), 3u + 2u + 12u * 2u);
  // Keeps only the SendOCode calls, so moves made between them do not matter, while a missing,
  // extra or reordered command does.
  std::vector<std::string> tapping;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(tapping),
               [](const std::string& c) { return c.rfind("SendOCode", 0) == 0; });
  EXPECT_EQ(tapping, (std::vector<std::string>{"SendOCode 19", "SendOCode 21", "SendOCode 20", "SendOCode 20",
                                               "SendOCode 22"}))
      << "the board's tapping commands around the tapped hole";
  // Searched from the back. With radius 8 and an angle of 45 degrees the holes lie 8 * cos 45 =
  // 5.657 to either side of the centre at X 60, at 65.657 and 54.343. The prefixes stop after two
  // decimals and so leave the rounding of the rest open.
  const auto lastHole = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
    return c.rfind("LinearMove 65.65", 0) == 0 || c.rfind("LinearMove 54.34", 0) == 0;
  });
  EXPECT_NE(lastHole, calls.rend()) << "the last bolt circle was drilled";
  // rfind with position 0 looks only at the start of the text, so a result of 0 means that it
  // begins with LinearMove.
  EXPECT_EQ(LastMove(calls).rfind("LinearMove", 0), 0u) << "the run ends cutting the last stroke";
  // -0.3 is the engraving's START.Z, so the last stroke is cut at that depth.
  EXPECT_NE(LastMove(calls).find(" -0.3"), std::string::npos) << LastMove(calls);
}

TEST_F(HoleProgramRun, LatheDrillAndBoreRunToTheEnd) {
  UseLathe();
  SetTool(2, 8.0, 5);  // a drill
  SetTool(3, 0.8, 3);  // a boring bar
  // The same type number 2 as in the mill test, but after UseLathe the class expected is
  // CLatheDrillEvent.
  auto* drill = dynamic_cast<CLatheDrillEvent*>(NewEventOfType(2));
  ASSERT_NE(drill, nullptr);
  Put(drill->ZRAPID, 2);
  Put(drill->LATHE_ZEND, -20);
  Put(drill->PECKS, 3);
  drill->PECKTYPE.SetInt(2);
  // The field is a feed a revolution here: the board holds less than 16 mm of it.
  Put(drill->ZFEEDRATE, 0.2);
  Put(drill->TOOL, 2);
  Append(drill);
  auto* bore = dynamic_cast<CBoreEvent*>(NewEventOfType(27));
  ASSERT_NE(bore, nullptr);
  Put(bore->END.X, 20);
  Put(bore->ZRAPID, 2);
  Put(bore->END.Y, -15);
  Put(bore->FEED, 0.15);
  Put(bore->TOOL, 3);
  Append(bore);

  EXPECT_EQ(SaveAndOpen("C:\\QEN\\BORE.QEN"), (std::vector<int>{2, 27}));
  const std::vector<std::string> calls = Run("C:\\QEN\\BORE.GCD");
  EXPECT_TRUE(refusals.empty());
  ASSERT_FALSE(calls.empty());
  // The move names X first and Z second here: X 0 is the centre line and -20 is the drill's
  // LATHE_ZEND.
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.rfind("LinearMove 0 -20", 0) == 0; }),
            calls.end())
      << "the drill reached its bottom";
  // The 2 is the bore's ZRAPID, so the run ends clear of the bore, whose END.Y is -15.
  EXPECT_EQ(LastMove(calls), "RapidMove 9.346 2 0") << "the bore ends stepped off its wall";
}

}  // namespace
