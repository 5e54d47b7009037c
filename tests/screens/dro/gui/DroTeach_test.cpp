// Teach mode: softkeys append position, drill and line events at the table's position to the current
// program; and the single-operation program it can append to.

#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/ControlKeys.h"

#include <vector>

namespace {

using namespace qen::test::control;

using qen::test::DroTest;
using qen::test::KeyTyper;

// Teaches events by moving the emulator's table and pressing softkeys, then reads them back from
// the current program. OpenTeach empties program 0 before it opens the teach screen, At supplies
// one point per key press, and Events collects what was stored. The last test leaves teaching
// aside and checks the separate program in slot 2 that the single-operation screen prepares from
// the settings of program 0.
constexpr int TeachRow = 25;

struct Taught {
  int type;
  double endX, endY;
  bool hasEnd;
};

class DroTeachTest : public DroTest {
 protected:
  void OpenTeach() {
    OpenDro(Mill);
    GetProgramDoc(0).Reset("0");
    Press(F5);
    ASSERT_EQ(MainScreenTable.GetCurrent(), TeachRow);
  }

  // The move has to be settled before the key goes down, because the softkey takes the point from
  // where the table stands; MoveBoardTo sees to that.
  static void At(double x, double y, int key) {
    MoveBoardTo(x, y, 0);
    Press(key);
  }

  // Walks the list with its own cursor, so a call moves the program's current event. It also
  // expects each event to be still marked as pending from teaching.
  static std::vector<Taught> Events() {
    std::vector<Taught> all;
    EventList& events = CurrentProgramDoc().events;
    for (int i = 0; i < events.Count(); ++i) {
      events.SeekTo(i);
      CEvent* event = events.Current<CEvent>();
      if (!event) continue;
      CGeoPosition end;
      HasEndPoint* point = event->As<HasEndPoint>();
      // Events without an end point give a null pointer here, and the && keeps it from being used;
      // hasEnd is then false.
      const bool hasEnd = point && point->GetEndPoint(end);
      EXPECT_TRUE(event->IsTeachPending()) << i;
      all.push_back({event->GetTypeCode(), end.x, end.y, hasEnd});
    }
    return all;
  }
};

TEST_F(DroTeachTest, PointsAndAChainOfLinesAreAppended) {
  OpenTeach();
  At(5, 5, F2);   // position
  At(7, 1, F3);   // drill
  At(0, 0, F4);   // line start
  EXPECT_TRUE(Dro_Teach.IsLinePending());
  EXPECT_EQ(Label(3), Text(1041));
  // F4 on a pending line ends it and starts the next one at the same point, while F5 ends the
  // chain. Four points thus give three lines, which with the position and the drill make five
  // events.
  At(10, 0, F4);
  At(10, 5, F4);
  At(0, 5, F5);
  EXPECT_FALSE(Dro_Teach.IsLinePending());
  EXPECT_FALSE(Dro_Teach.IsChainContinuing());
  const std::vector<Taught> events = Events();
  // An ASSERT, because the lines below index the vector up to 4.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].type, 1);
  EXPECT_NEAR(events[0].endX, 5, 1e-6);
  EXPECT_EQ(events[1].type, 2);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(events[i].type, 4) << i;
  EXPECT_NEAR(events[4].endX, 0, 1e-6);
  EXPECT_NEAR(events[4].endY, 5, 1e-6);
  // The run strip shows the number the next event will get.
  EXPECT_EQ(std::string(GetMainWindow().RunStrip.GetField(CRunStatusStrip::eValue1).GetTextA()), "6");
}

TEST_F(DroTeachTest, TooShortALineIsRefusedWithTheWarning) {
  struct Case {
    const char* name;
    int endKey;
    bool stillPending;
  };
  // Both keys refuse the 0.1 mm line and store nothing. They differ in what remains: F5 drops the
  // started line, F4 keeps it pending.
  const Case cases[] = {{"single line ended with F5", F5, false}, {"chain segment with F4", F4, true}};
  for (const Case& c : cases) {
    OpenTeach();
    At(0, 0, F4);
    MoveBoardTo(0.1, 0, 0);
    std::string box;
    {
      // Must exist before the key is pressed, since it watches for the box that the key brings up.
      // The inner scope ends it before the text is examined.
      KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, F8}}, [&box] {
        char buffer[512] = {};
        GetWindowText(CErrorMessage::GetShownBox(), buffer, sizeof buffer);
        box = buffer;
      });
      Press(c.endKey);
    }
    EXPECT_NE(box.find("9149"), std::string::npos) << c.name << ": " << box;
    EXPECT_NE(box.find("LINE TOO SHORT"), std::string::npos) << c.name << ": " << box;
    EXPECT_TRUE(Events().empty()) << c.name;
    EXPECT_EQ(Dro_Teach.IsLinePending(), c.stillPending) << c.name;
    Press(F7);
    Press(Esc);
  }
}

TEST_F(DroTeachTest, SingleOperationStartsAnEmptyProgramOfItsOwn) {
  GetProgramDoc(0).SCALE = 2.0;
  GetProgramDoc(0).USE_DWELL = 1;
  // The first visit leaves a drill in the program, so the second proves that entering the screen
  // empties it again.
  for (int visit = 0; visit < 2; ++visit) {
    OpenDro(Mill);
    Press(F3);
    ASSERT_EQ(MainScreenTable.GetCurrent(), DoOneRow);
    EXPECT_EQ(GetSysStat().GetProgramSlot(), 2);
    const CProgramDoc& single = GetProgramDoc(2);
    EXPECT_EQ(single.events.Count(), 0);
    EXPECT_EQ(single.name, Text(1264));
    EXPECT_EQ(single.currentEventNumber, 1);
    EXPECT_EQ(single.SCALE, 2.0);
    EXPECT_EQ(single.USE_DWELL, 1);
    // F2 inserts a drill into it and hands it to the event editor.
    Press(F2);
    EXPECT_EQ(MainScreenTable.GetCurrent(), 247);
    Press(322);
    Press(Esc);
  }
  // Program 0 is shared with other tests, so the values set to make the copying visible are taken
  // back.
  GetProgramDoc(0).SCALE = 1.0;
  GetProgramDoc(0).USE_DWELL = 0;
}

}  // namespace
