// The thread mill event: the radii of its roughing and finish helices for inside and outside threads,
// where it approaches and retracts, and the threads it refuses.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "events/lathe/ThreadEvents.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

class ThreadMills : public LatheEventTest {
protected:
  ThreadMills() {
    MachineMode = 1;
    GetSysStat().SetProductModel(ProductModel());
    SetTool(4, 6.0, 1);
  }
  static CThreadMillEvent& Mill(EventPtr& event) { return As<CThreadMillEvent>(event); }
  // Major 20, minor 17.5 around the origin, from Z 0 down to Z -10 at pitch 1.25, tool diameter 6.
  static EventPtr Thread(int side, double fincut = 0.1, int passes = 3) {
    EventPtr event = Make(26);
    CThreadMillEvent& mill = Mill(event);
    Put(mill.XCENT, 0);
    Put(mill.YCENT, 0);
    Put(mill.ZBEG, 0);
    Put(mill.ZEND, -10);
    Put(mill.ZRAPID, 5);
    mill.PITCH.SetDouble(1.25);
    mill.MAJOR_DIAMETER.SetDouble(20);
    mill.MINOR_DIAMETER.SetDouble(17.5);
    mill.SIDE.SetInt(side);
    mill.PASSES.SetInt(passes);
    mill.FINCUT.SetDouble(fincut);
    mill.FEEDRATE.SetDouble(300);
    mill.FINFEEDRATE.SetDouble(150);
    mill.ZFEEDRATE.SetDouble(100);
    mill.RPM.SetDouble(2000);
    mill.FINRPM.SetDouble(2500);
    mill.TOOL.SetInt(4);
    return event;
  }
  // The radius of every helix move (G6 or G7, centre offsets I and J), in order.
  static std::vector<double> HelixRadii(const std::string& gcode) {
    std::vector<double> radii;
    std::istringstream in(gcode);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("G6 ", 0) == 0 || line.rfind("G7 ", 0) == 0)
        radii.push_back(std::hypot(Word(line, "I"), Word(line, "J")));
    return radii;
  }
};

// Inside thread: the edge of the tool clears the minor diameter by 0.508 at the approach and
// retract radius 5.242; three equal steps of 0.552667 reach the finish allowance at 6.9, the finish
// helix runs at 7.0. The outside thread mirrors it about the thread.
TEST_F(ThreadMills, HelixRadiiStepTowardsTheFinishAllowance) {
  struct Case {
    int side;
    std::vector<double> radii;
    double clear;
  } cases[] = {
      {1, {5.794667, 6.347333, 6.9, 7.0}, 5.242},
      {2, {12.955333, 12.402667, 11.85, 11.75}, 13.508},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    Add(*Thread(c.side));
    const std::string gcode = WriteProgram();
    EXPECT_TRUE(messages.empty());
    const std::vector<double> radii = HelixRadii(gcode);
    ASSERT_EQ(radii.size(), c.radii.size()) << gcode;
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], c.radii[i], 1e-6) << c.side << " helix " << i;
    const auto rapids = LinesStartingWith(gcode, "G0 ");
    ASSERT_GE(rapids.size(), 4u) << gcode;
    for (const std::string& rapid : rapids) EXPECT_NEAR(Word(rapid, "X"), c.clear, 1e-6) << rapid;
    const auto feeds = LinesStartingWith(gcode, "G1 ");
    ASSERT_FALSE(feeds.empty());
    EXPECT_NEAR(Word(feeds.back(), "X"), c.clear, 1e-6);
    EXPECT_NEAR(Word(feeds.back(), "Z"), -10.0, 1e-6);
    EXPECT_EQ(Count(gcode, "S2500"), 1) << gcode;
  }
}

TEST_F(ThreadMills, NoFinishPassWithoutAllowanceAndAtLeastOnePass) {
  Add(*Thread(1, 0.0, 0));
  const std::string gcode = WriteProgram();
  EXPECT_TRUE(messages.empty());
  const std::vector<double> radii = HelixRadii(gcode);
  ASSERT_EQ(radii.size(), 1u) << gcode;
  EXPECT_NEAR(radii[0], 7.0, 1e-6);
  EXPECT_EQ(gcode.find("S2500"), std::string::npos);
}

TEST_F(ThreadMills, ImpossibleThreadsAreRefused) {
  struct Case {
    double major, minor, fincut;
    int message;
  } cases[] = {{17.5, 20, 0.1, 9140}, {20, 17.5, 1.25, 9141}, {20, 10, 3.5, 9141}, {20, 0, 0.1, 9138}};
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    EventPtr event = Thread(1, c.fincut);
    Mill(event).MAJOR_DIAMETER.SetDouble(c.major);
    Mill(event).MINOR_DIAMETER.SetDouble(c.minor);
    Add(*event);
    EXPECT_TRUE(LinesStartingWith(WriteProgram(), "G1 ").empty());
    EXPECT_EQ(MessageIds(), std::vector<int>({c.message})) << c.major << " " << c.minor << " " << c.fincut;
  }
}

// The thread before ends where it began, at Z -2; an incremental end counts from there, not from
// the begin Z.
TEST_F(ThreadMills, AnIncrementalEndCountsFromThePreviousPosition) {
  EventPtr before = Thread(1, 0.0, 1);
  Put(Mill(before).ZBEG, -2);
  Put(Mill(before).ZEND, -4);
  Add(*before);
  EventPtr event = Thread(1, 0.0, 1);
  Put(Mill(event).ZEND, -10, true);
  Add(*event);
  const auto feeds = LinesStartingWith(WriteProgram(), "G1 ");
  ASSERT_FALSE(feeds.empty());
  EXPECT_NEAR(Word(feeds.back(), "Z"), -12.0, 1e-6);
}

TEST_F(ThreadMills, TheManualZMillKeepsTheThreadButWritesNoCode) {
  MachineMode = 2;
  EventPtr event = Make(26);
  ASSERT_NE(dynamic_cast<CThreadMillEventB*>(event.get()), nullptr);
  Add(*event);
  EXPECT_EQ(WriteProgram(), "");
  EventFieldTable table;
  event->GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eFeed, FieldSlot::eZFeed, FieldSlot::eStartZ, FieldSlot::eEndZ, FieldSlot::ePasses})
    EXPECT_EQ(table.slots[role], &CNullField::Instance()) << SlotNumber(role);
}

TEST_F(ThreadMills, TheFinishFieldsComeAndGoWithTheAllowance) {
  UseSpindleOutput(true);
  EventPtr event = Make(26);
  CThreadMillEvent& mill = Mill(event);
  auto listed = [](const EditFieldList& list, const CEventField* field) {
    return std::find(list.fields, list.fields + list.Count(), field) != list.fields + list.Count();
  };
  EditFieldList list;
  mill.GetEditFields(list);
  EXPECT_TRUE(listed(list, &mill.FINRPM));
  EXPECT_TRUE(listed(list, &mill.FINFEEDRATE));
  Put(mill.FINCUT, 0.0);
  EXPECT_TRUE(mill.OnFieldEdited(list));
  EXPECT_FALSE(listed(list, &mill.FINRPM));
  EXPECT_FALSE(listed(list, &mill.FINFEEDRATE));
  EXPECT_FALSE(mill.OnFieldEdited(list));
  Put(mill.FINCUT, 0.2);
  EXPECT_TRUE(mill.OnFieldEdited(list));
  EXPECT_TRUE(listed(list, &mill.FINRPM));
  EXPECT_TRUE(listed(list, &mill.FINFEEDRATE));
}

TEST_F(ThreadMills, RecordRoundTripsAndKeepsTheFixtureOnAMill) {
  EventPtr event = Thread(2);
  Mill(event).SetFixture(3);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_NE(fields.find("MAJOR_DIAMETER\t20.000000\nMINOR_DIAMETER\t17.500000\nSIDE\t\t2\n"), std::string::npos)
      << fields;
  EXPECT_NE(fields.find("FIXTURE\t\t3\n"), std::string::npos);
  EventPtr back = Load(26, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks), "");
}

}  // namespace
