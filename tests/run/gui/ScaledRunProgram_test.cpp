/*
 * Checks which program a run executes after PrepareScaledRunProgram, and with what lengths. Each
 * case refills document 0 with two moves, sets its scale and G-code flag, makes the call, then
 * reads the selected slot and the moves found there.
 */
#include "screens/run/RunScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "tests/events/TestEvents.h"

using testevents::MoveEvent;

// A program whose SCALE is not 1 runs as a scaled copy in document 3; the program itself is left as
// it was.
TEST(PrepareScaledRunProgram, ScaledCopyOnlyForAScaleOtherThanOneOfAnEventProgram) {
  struct Case {
    const char* name;
    double scale;
    bool gcodeFile;
    int slot;
    std::vector<double> runX;
  };
  // Where slot 0 is expected, runX repeats the entered lengths; scale 0.5 turns 10 and 25 into 5
  // and 12.5.
  const std::vector<Case> cases = {
      {"scale 1 runs the program itself", 1.0, false, 0, {10, 25}},
      {"scale 2 runs document 3 with every length doubled", 2.0, false, 3, {20, 50}},
      {"scale 0.5 halves them", 0.5, false, 3, {5, 12.5}},
      {"a scale of 0 is taken as none", 0.0, false, 0, {10, 25}},
      {"a G-code file is never scaled", 2.0, true, 0, {10, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SysStat& status = GetSysStat();
    status.SelectProgram(0);
    CProgramDoc& doc = GetProgramDoc(0);
    // Both documents are emptied for each case, so that a copy left in document 3 cannot pass for
    // a new one.
    doc.events.RemoveAll();
    GetProgramDoc(3).events.RemoveAll();
    for (const double x : {10.0, 25.0}) {
      MoveEvent event;
      event.END.X.SetDouble(x);
      doc.events.Append(event);
    }
    doc.SCALE = c.scale;
    doc.gcodeProgram = c.gcodeFile ? 1 : 0;
    PrepareScaledRunProgram();
    EXPECT_EQ(status.GetProgramSlot(), c.slot);
    EventList& run = CurrentProgramDoc().events;
    // Fatal, because the loop below indexes runX by the run's count.
    ASSERT_EQ(run.Count(), static_cast<int>(c.runX.size()));
    for (int i = 0; i < run.Count(); ++i) {
      ASSERT_TRUE(run.SeekTo(i));
      EXPECT_DOUBLE_EQ(run.Current<MoveEvent>()->END.X.GetDouble(), c.runX[i]);
      ASSERT_TRUE(doc.events.SeekTo(i));
      EXPECT_DOUBLE_EQ(doc.events.Current<MoveEvent>()->END.X.GetDouble(), i == 0 ? 10.0 : 25.0)
          << "the operator's program keeps its lengths";
    }
  }
  GetSysStat().SelectProgram(0);
}
