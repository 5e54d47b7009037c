/*
 * Executes records one at a time against a recording board and compares the calls it noted, the
 * status returned and the position left behind. A table drives the main test: each row builds its
 * own record, runs it on a fresh board and a fresh position, and states all three results. Two
 * shorter tests cover what the table does not: feed modes on a lathe, and a board that answers
 * with a non-zero status. The global MachineMode steers some records, so the tests that set it
 * save the old value and put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "geometry/GeoPosition.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "tests/support/RecordingBoard.h"

namespace {

// A row carries a factory instead of a record because the vector copies its rows out of the
// initializer list, and a unique_ptr cannot be copied.
struct Case {
  const char* name;
  std::function<std::unique_ptr<CRunDataRecord>()> make;
  // Compared as a whole and in order, so an empty list demands that the record sends nothing to
  // the board.
  std::vector<std::string> calls;
  // 0 comes from the idle recording board or from records that send nothing; the O codes 18 and 24
  // give -1 without a board call.
  int result;
  double x, y, z;  // the position record afterwards; it starts at (7, 8, 9)
};

}  // namespace

TEST(RecordExecute, EachRecordCommandsItsBoardOperation) {
  const int mode = MachineMode;
  // The feed-per-revolution row expects silence only in this mode; with mode 3 the same record
  // does call the board.
  MachineMode = 1;
  const std::vector<Case> cases = {
      {"rapid", [] { return std::make_unique<CRDG00>(1, 2, 3); }, {"RapidMove 1 2 3"}, 0, 1, 2, 3},
      {"feed", [] { return std::make_unique<CRDG01>(1, 2, 3); }, {"LinearMove 1 2 3"}, 0, 1, 2, 3},
      {"clockwise arc", [] { return std::make_unique<CRDG02>(1, 2, 3, 4, 5, 6); }, {"ArcCw 1 2 3 4 5 6"}, 0, 1, 2, 3},
      {"counter-clockwise arc", [] { return std::make_unique<CRDG03>(1, 2, 3, 4, 5, 6); }, {"ArcCcw 1 2 3 4 5 6"}, 0, 1, 2, 3},
      {"helix", [] { return std::make_unique<CRDG06>(1, 2, 3, 4, 5, 6, 2, 7); }, {"Helix 1 2 3 4 5 6 2 7"}, 0, 1, 2, 3},
      {"synchronised move leaves z at 0", [] { return std::make_unique<CRDG05>(1, 2, 0.5, 4); }, {"SendG16 1 2 0.5 4"}, 0, 1, 2, 0},
      {"thread pass leaves z at 0", [] { return std::make_unique<CRDG08>(1, 2, 1.5, 4, 5, 6, 1); }, {"SendG08 1 2 1.5 4 5 6 1"}, 0, 1, 2, 0},
      {"thread retract keeps z", [] { return std::make_unique<CRDG09>(1, 2, 3, 4, 5, 6); }, {"SendG09 1 2 4 5"}, 0, 1, 2, 9},
      {"plane by angles", [] { return std::make_unique<CRDG16>(30, 90); }, {"SetPlaneAngles 30 90"}, 0, 7, 8, 9},
      {"plane XY", [] { return std::make_unique<CRDG17>(); }, {"SetPlaneAngles 0 0"}, 0, 7, 8, 9},
      {"plane XZ", [] { return std::make_unique<CRDG18>(); }, {"SetPlaneAngles 0 -90"}, 0, 7, 8, 9},
      {"plane YZ", [] { return std::make_unique<CRDG19>(); }, {"SetPlaneAngles 270 90"}, 0, 7, 8, 9},
      {"drill cycle ends at the return height", [] { return std::make_unique<CRDG81>(1, 2, -3, 1, 25, 2); },
       {"CycleG81 1 2 -3 1 25 2"}, 0, 1, 2, 25},
      {"drill with dwell", [] { return std::make_unique<CRDG82>(1, 2, -3, 1, 25, 0, 300); }, {"CycleG82 1 2 -3 1 25 0 300"}, 0, 1, 2, 25},
      {"peck drill", [] { return std::make_unique<CRDG83>(1, 2, -3, 1, 25, 0, 2, 0.5, 0.25, 0.1); },
       {"CycleG83 1 2 -3 1 25 0 2 0.5 0.25 0.1"}, 0, 1, 2, 25},
      {"tap", [] { return std::make_unique<CRDG84>(1, 2, -3, 1, 25, 0); }, {"CycleG84 1 2 -3 1 25 0"}, 0, 1, 2, 25},
      {"bore", [] { return std::make_unique<CRDG85>(1, 2, -3, 1, 25, 0); }, {"CycleG85 1 2 -3 1 25 0"}, 0, 1, 2, 25},
      {"dwell", [] { return std::make_unique<CRDG04>(1500); }, {"Dwell 1500"}, 0, 7, 8, 9},
      {"compensation marks do nothing", [] { return std::make_unique<CRDG41>(); }, {}, 0, 7, 8, 9},
      {"fixture", [] { return std::make_unique<CRDG58>(); }, {"SelectFixtureG58"}, 0, 7, 8, 9},
      {"exact stop", [] { return std::make_unique<CRDG61>(); }, {"ExactStopOn"}, 0, 7, 8, 9},
      {"continuous path", [] { return std::make_unique<CRDG64>(); }, {"ExactStopOff"}, 0, 7, 8, 9},
      {"constant surface speed", [] { return std::make_unique<CRDG96>(); }, {"SetModalSpeedType 1"}, 0, 7, 8, 9},
      {"spindle speed", [] { return std::make_unique<CRDG97>(); }, {"SetModalSpeedType 0"}, 0, 7, 8, 9},
      {"feed per revolution on a mill does nothing", [] { return std::make_unique<CRDG99>(); }, {}, 0, 7, 8, 9},
      {"feed", [] { return std::make_unique<CRDF>(120); }, {"SetFeedRate 120"}, 0, 7, 8, 9},
      {"zero feed sends nothing", [] { return std::make_unique<CRDF>(0); }, {}, 0, 7, 8, 9},
      {"speed", [] { return std::make_unique<CRDS>(900); }, {"SetModalRpm 900"}, 0, 7, 8, 9},
      {"optional stop", [] { return std::make_unique<CRDM01>(); }, {"SendMCode 1"}, 0, 7, 8, 9},
      {"spindle off", [] { return std::make_unique<CRDM05>(); }, {"SpindleOff"}, 0, 7, 8, 9},
      {"mister", [] { return std::make_unique<CRDM07>(); }, {"MisterOn"}, 0, 7, 8, 9},
      {"coolant on", [] { return std::make_unique<CRDM08>(); }, {"CoolantOn"}, 0, 7, 8, 9},
      {"coolant off", [] { return std::make_unique<CRDM09>(); }, {"CoolantOff"}, 0, 7, 8, 9},
      {"indexer", [] { return std::make_unique<CRDM21>(); }, {"PulseIndexer"}, 0, 7, 8, 9},
      {"program end", [] { return std::make_unique<CRDM30>(); }, {}, 0, 7, 8, 9},
      {"O code 19", [] { return std::make_unique<CRDM79>(19); }, {"SendOCode 19"}, 0, 7, 8, 9},
      {"O code 23", [] { return std::make_unique<CRDM79>(23); }, {"SendOCode 23"}, 0, 7, 8, 9},
      {"O code 18 ends the run", [] { return std::make_unique<CRDM79>(18); }, {}, -1, 7, 8, 9},
      {"O code 24 ends the run", [] { return std::make_unique<CRDM79>(24); }, {}, -1, 7, 8, 9},
      {"subprogram call is the executor's", [] { return std::make_unique<CRDM98>(10, 1); }, {}, 0, 7, 8, 9},
      {"label", [] {
         // The board call puts these in another order than the setters: number 12, label type 54,
         // text, value 3, comment.
         auto label = std::make_unique<CRDN>(12);
         label->SetText("FACE");
         label->SetComment("OP 1");
         label->SetValue(3);
         return label;
       }, {"SetEventInfo 12 54 [FACE] 3 [OP 1]"}, 0, 7, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The board gathers calls over its lifetime, so sharing one between rows would mix their
    // lists.
    RecordingBoard board;
    // Start values that differ from the records' targets show which coordinates were written. The
    // thread retract carries z 3 but must leave 9, while the synchronised move must turn 9 into 0.
    CGeoPosition position(7, 8, 9, 0);
    // The temporary record lives until the end of this statement, long enough for Execute to
    // return.
    EXPECT_EQ(c.make()->Execute(board, position), c.result);
    EXPECT_EQ(board.Calls(), c.calls);
    EXPECT_DOUBLE_EQ(position.x, c.x);
    EXPECT_DOUBLE_EQ(position.y, c.y);
    EXPECT_DOUBLE_EQ(position.z, c.z);
  }
  // Reached even after failed rows, because EXPECT checks do not leave the test as ASSERT checks
  // would.
  MachineMode = mode;
}

// Both records go to one board, so the order of the calls is checked too: G99 sends type 1, then
// G98 sends type 0.
TEST(RecordExecute, FeedModesGoToTheBoardOnlyOnALathe) {
  const int mode = MachineMode;
  MachineMode = 3;
  RecordingBoard board;
  CGeoPosition position;
  CRDG99().Execute(board, position);
  CRDG98().Execute(board, position);
  MachineMode = mode;
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(board.Calls(), (std::vector<std::string>{"SetModalFeedType 1", "SetModalFeedType 0"}));
}

// A non-zero board status must come back unchanged from the linear move and the speed record,
// while exact stop and coolant return 0 whatever status is set on the board.
TEST(RecordExecute, BoardStatusesPassThrough) {
  RecordingBoard board;
  board.status = 4;
  CGeoPosition position;
  EXPECT_EQ(CRDG01(1, 2, 3).Execute(board, position), 4);
  EXPECT_EQ(CRDS(100).Execute(board, position), 4);
  EXPECT_EQ(CRDG61().Execute(board, position), 0);
  EXPECT_EQ(CRDM08().Execute(board, position), 0);
}
