/*
 * Builds the screen graphs for mills and lathes and checks them as data, without opening a screen.
 * A graph is a table of numbered rows; each key maps to a target row through TargetFor, and Follow
 * turns that target into the row that would be current next. Some tests walk key sequences, others
 * read the row fields directly. UseModel has to come before BuildScreenGraphForModel, which
 * chooses the graph by the current model. A build leaves rows it does not set as they were, so
 * tests that need a clean graph make a new table first.
 */
#include "shell/ScreenGraph.h"

#include "settings/CConfig.h"
#include "shell/InitScreens.h"
#include "shell/OperatorScreens.h"
#include "shell/testmenu/TestScreen.h"
#include "tests/shell/AppliedModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Graphs are built into a table of the test's own.
class ScreenGraphTest : public AppliedModelTest {
 protected:
  // The table is made per test, so rows built by one test cannot show up in another.
  void SetUp() override {
    AppliedModelTest::SetUp();
    table = std::make_unique<ScreenTable>();
  }
  // The row that is current after the key: the row's target when that row has a screen and is not an
  // overlay, else the same row.
  int Follow(int row, int key) const {
    const int target = table->GetRow(row).TargetFor(key);
    // Zero means the key has no target here. The range check also keeps GetRow from being called
    // with an index outside the table.
    if (target <= 0 || target >= ScreenTable::kRowCount) return row;
    const ScreenRow& next = table->GetRow(target);
    return next.screen != nullptr && !next.IsOverlay() ? target : row;
  }

  std::unique_ptr<ScreenTable> table;
};

// One key press and the row expected to be current after it; an unchanged row means the key opened
// an overlay or led nowhere.
struct Step {
  int key;
  int row;
};

}  // namespace

TEST_F(ScreenGraphTest, KeysLeadThroughTheStartAndModeSelectRowsOfBothGraphs) {
  struct Case {
    const char* name;
    int model;
    int start;
    std::vector<Step> steps;
  };
  // Keys 112 to 119 are F1 to F8 and 27 is Esc; 135 follows a row's pass-on target and 322 its way
  // back. The first case starts on row 0, which has no screen: 135 passes on to row 1, Esc leads
  // to mode select at 2, F1 to the DRO at 20, and Esc back to 2.
  const Case cases[] = {
      {"mill start to DRO", 1, 0, {{135, 1}, {27, 2}, {112, 20}, {27, 2}}},
      {"mill init F1 to service 203 and back", 1, 0, {{135, 1}, {112, 5}, {119, 2}}},
      {"mill mode select softkeys", 1, 2, {{113, 47}, {333, 2}, {114, 107}, {27, 2}, {115, 133}, {27, 2},
                                        {116, 163}, {27, 2}, {117, 176}, {322, 2}}},
      {"mill test screen from DRO", 1, 2, {{112, 20}, {343, 4}, {119, 1}}},
      {"mill back from mode select is the init screen", 1, 2, {{322, 1}}},
      {"mill program editor and back", 1, 2, {{113, 47}, {135, 50}, {135, 47}, {134, 51}}},
      {"mill file open hands on", 1, 176, {{114, 224}, {119, 176}, {114, 224}, {135, 2}}},
      {"mill run start key set", 1, 164, {{'D', 242}}},
      {"mill jog and go-to back to the DRO", 1, 20, {{112, 21}, {119, 20}, {115, 24}, {322, 20}, {118, 27}, {135, 20}}},
      {"lathe taper back to do-one", 4, 30, {{322, 23}}},
      {"lathe radius done to the DRO", 4, 31, {{135, 20}}},
      {"mill teach and its tool number", 1, 25, {{118, 20}}},
      {"mill teach tool number back to teach", 1, 43, {{135, 25}}},
      {"lathe tool groups act as overlays", 4, 138, {{112, 138}, {113, 138}, {322, 133}}},
      {"part drawing and its sub-screens", 1, 135, {{114, 145}, {135, 135}, {112, 147}, {119, 135}, {322, 133}}},
      {"part drawing left through the reset row", 4, 147, {{27, 149}}},
      {"lathe DRO sub-screens back to the DRO", 4, 20, {{115, 24}, {119, 20}, {113, 22}, {322, 20}, {117, 26},
                                                    {135, 20}, {118, 27}, {119, 20}}},
      {"lathe init refuses to mode select", 4, 0, {{135, 1}, {134, 2}}},
      {"lathe service 203 to max rpm", 4, 0, {{135, 1}, {112, 5}, {119, 10}}},
      {"lathe service 203 Esc back to init", 4, 5, {{27, 1}}},
      {"lathe test screen F2 leads nowhere", 4, 4, {{113, 4}, {119, 1}}},
      {"lathe DRO softkeys", 4, 20, {{113, 22}, {27, 2}, {112, 20}, {112, 20}}},
      {"lathe file name typed opens the name editor overlay only", 4, 231, {{'5', 231}}},
  };
  for (const Case& c : cases) {
    UseModel(c.model);
    // A new table per case, since a mill case followed by a lathe case would otherwise leave mill
    // rows behind and let keys lead to them.
    table = std::make_unique<ScreenTable>();
    BuildScreenGraphForModel(*table);
    int row = c.start;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // The walk goes on from the row actually reached, not from the expected one, so after a
      // first mismatch the later failures of that case may just follow from it.
      row = Follow(row, s.key);
      EXPECT_EQ(row, s.row) << c.name << ", step " << i << " key " << s.key;
    }
  }
}

// Calls the mill builder directly instead of going through the choice by model, and reads single
// fields of the rows.
TEST_F(ScreenGraphTest, MillGraphRowsHoldTheirScreensOverlaysAndHelp) {
  UseModel(12);
  BuildMillScreenGraph(*table);
  // The start row has no screen of its own and just passes on to the init screen at row 1.
  EXPECT_EQ(table->GetRow(0).screen, nullptr);
  EXPECT_EQ(table->GetRow(0).passOnTarget, 1);
  EXPECT_EQ(table->GetRow(1).screen, &InitScreen);
  EXPECT_EQ(table->GetRow(2).screen, &SelectMode);
  EXPECT_EQ(table->GetRow(4).screen, &TestScreen);
  EXPECT_EQ(table->GetRow(5).screen, &ServiceCode203);
  for (int row : {21, 260, 281, 290, 364}) EXPECT_EQ(table->GetRow(row).screen, &Dro_Jog) << row;
  for (int row : {50, 247}) EXPECT_EQ(table->GetRow(row).screen, &ProgEditor) << row;
  for (int row : {55, 59, 62, 65, 69, 85, 89, 91, 103, 139, 142, 160, 168, 171, 250, 270, 283, 286})
    EXPECT_TRUE(table->GetRow(row).IsOverlay()) << row;
  for (int row : {20, 23, 47, 50, 63, 86, 164, 224}) EXPECT_FALSE(table->GetRow(row).IsOverlay()) << row;
  // Zero here means that HELP opens nothing from these rows. Row 270 is in the list because it is
  // the help overlay itself, the target of the rows checked next.
  for (int row : {34, 47, 50, 60, 111, 119, 120, 176, 223, 224, 226, 232, 247, 270, 280})
    EXPECT_EQ(table->GetRow(row).helpTarget, 0) << row;
  for (int row : {1, 2, 20, 23, 107, 133, 269}) EXPECT_EQ(table->GetRow(row).helpTarget, 270) << row;
  // The part-drawing rows do not go straight to mode select on Esc: they pass through row 149,
  // whose pass-on target is 2.
  for (int row : {135, 145, 146, 147}) EXPECT_EQ(table->GetRow(row).escTarget, 149) << row;
  EXPECT_EQ(table->GetRow(149).passOnTarget, 2);
  EXPECT_EQ(table->GetRow(224).swap, 1);
  EXPECT_EQ(table->GetRow(245).screen, &Run_Start_RunTeach_RunOver);
  EXPECT_EQ(table->GetRow(45).TargetFor('D'), 245);
  EXPECT_EQ(table->GetRow(248).TargetFor('D'), 249);
  // HELP on the DRO screen acts through the overlay and leaves the DRO current.
  EXPECT_EQ(Follow(20, 328), 20);
  EXPECT_EQ(table->GetRow(20).TargetFor(328), 270);
}

// One table serves all the cases, so each build has to write row 5 again. The last case, model 1
// after model 5, shows that the ordinary screen comes back.
TEST_F(ScreenGraphTest, RowFiveHoldsTheAlternativeServiceScreenForOptionCOrLateModels) {
  struct Case {
    int model;
    Screen* expected;
  } const cases[] = {{12, &ServiceCode203}, {35, &ServiceCode203Alt}, {5, &ServiceCode203Alt}, {1, &ServiceCode203}};
  for (const Case& c : cases) {
    UseModel(c.model);
    BuildScreenGraphForModel(*table);
    EXPECT_EQ(table->GetRow(5).screen, c.expected) << "model " << c.model;
  }
}

// Builds the mill graph and then the lathe graph into the same table, as a change of model would.
// Row 20 is replaced, while row 21, which the lathe builder does not set, keeps its mill screen. A
// row found here is therefore no proof that the lathe builder made it.
TEST_F(ScreenGraphTest, LatheGraphRowsAndTheSwitchKeepsMillOnlyRows) {
  UseModel(1);
  BuildScreenGraphForModel(*table);
  UseModel(4);
  BuildScreenGraphForModel(*table);
  EXPECT_EQ(table->GetRow(20).screen, &DroLathe);
  EXPECT_EQ(table->GetRow(21).screen, &Dro_Jog) << "mill-only rows stay";
  EXPECT_EQ(table->GetRow(203).screen, Help_Type);
  EXPECT_EQ(table->GetRow(149).passOnTarget, 2);
  EXPECT_EQ(table->GetRow(150).passOnTarget, 133);
  for (int row : {221, 224, 240}) EXPECT_EQ(table->GetRow(row).swap, 1) << row;
  for (int row : {55, 61, 74, 81, 86, 90, 91, 140, 142, 144, 160, 168, 171, 250, 271})
    EXPECT_TRUE(table->GetRow(row).IsOverlay()) << row;
  for (int row : {47, 50, 111, 221, 223, 224, 226, 232, 240, 241, 271})
    EXPECT_EQ(table->GetRow(row).helpTarget, 0) << row;
  EXPECT_EQ(table->GetRow(1).helpTarget, 271);
  // X has a target on this row, the overlay row 250, while A has none and gives 0.
  EXPECT_EQ(table->GetRow(232).TargetFor('X'), 250);
  EXPECT_EQ(table->GetRow(232).TargetFor('A'), 0);
}

// Reads the links of single rows in the service block from row 300 on. Menus lead down by softkey
// and code rows lead back up: F1 on menu 301 goes to 309, whose back and pass-on targets are both
// 301.
TEST_F(ScreenGraphTest, ServiceBlocksLinkMenusCodesAndTheirWayBack) {
  struct Case {
    const char* name;
    int model;
    int row;
    // Expected targets by field, with 0 for none.
    int f1, f6, f8, esc, back, help, passOn;
  };
  // Mill and lathe place some screens on different rows: the I/O check is 371 on a mill and 374 on
  // a lathe, so the F6 target of menu 300 differs as well. Help goes to 270 on a mill and 271 on a
  // lathe.
  const Case cases[] = {
      {"mill code menu", 1, 300, 301, 371, 308, 354, 133, 270, 0},
      {"lathe code menu", 4, 300, 301, 374, 308, 354, 133, 271, 0},
      {"software menu", 1, 301, 309, 314, 0, 354, 300, 270, 0},
      {"code row goes back to its menu", 1, 309, 0, 0, 0, 354, 301, 270, 301},
      {"enter code goes on to the dispatched row", 1, 308, 0, 0, 300, 354, 300, 270, 355},
      {"code 319 without help", 1, 343, 0, 0, 361, 354, 303, 0, 303},
      {"code 319 save back to 319", 1, 361, 0, 0, 0, 354, 343, 270, 343},
      {"save files row passes on to mode select", 1, 354, 0, 0, 0, 0, 0, 0, 2},
      {"lathe save files row passes on to mode select", 4, 354, 0, 0, 0, 0, 0, 0, 2},
      {"lathe machine set-up more", 4, 306, 0, 333, 372, 354, 302, 271, 0},
      {"mill set-up more more", 1, 359, 358, 0, 369, 354, 306, 270, 0},
      {"mill code 324 F8 to its menu", 1, 363, 0, 0, 307, 354, 307, 270, 307},
      {"lathe code 333 F8 to its menu", 4, 373, 0, 0, 307, 354, 307, 271, 307},
      {"mill operator default more", 1, 373, 372, 0, 0, 354, 304, 270, 0},
      {"mill I/O check", 1, 371, 0, 0, 0, 354, 300, 270, 300},
      {"lathe I/O check", 4, 374, 0, 0, 0, 354, 300, 271, 300},
      {"lathe operator default more", 4, 365, 366, 0, 0, 354, 304, 271, 0},
  };
  for (const Case& c : cases) {
    UseModel(c.model);
    table = std::make_unique<ScreenTable>();
    BuildScreenGraphForModel(*table);
    const ScreenRow& r = table->GetRow(c.row);
    EXPECT_NE(r.screen, nullptr) << c.name;
    // The softkey array counts from 0, so F1 is index 0, F6 index 5 and F8 index 7.
    EXPECT_EQ(r.softkeyTargets[0], c.f1) << c.name;
    EXPECT_EQ(r.softkeyTargets[5], c.f6) << c.name;
    EXPECT_EQ(r.softkeyTargets[7], c.f8) << c.name;
    EXPECT_EQ(r.escTarget, c.esc) << c.name;
    EXPECT_EQ(r.backTarget, c.back) << c.name;
    EXPECT_EQ(r.helpTarget, c.help) << c.name;
    EXPECT_EQ(r.passOnTarget, c.passOn) << c.name;
  }
}

// Esc and MODE lead back to mode select from every row a user can stand on, through the rows that
// only pass on (the part-drawing reset and the service exit, which have no Esc of their own).
TEST_F(ScreenGraphTest, EveryRowOfBothGraphsIsLeftByEscOrMode) {
  for (int model : {1, 4}) {
    UseModel(model);
    table = std::make_unique<ScreenTable>();
    BuildScreenGraphForModel(*table);
    int walked = 0;
    for (int start = 1; start < ScreenTable::kRowCount; ++start) {
      const ScreenRow& first = table->GetRow(start);
      // Empty rows and overlays never become the current row in Follow, so a user cannot stand on
      // them and no walk starts there.
      if (first.screen == nullptr || first.IsOverlay()) continue;
      ++walked;
      for (int key : {27, 333}) {
        std::vector<int> path{start};
        int row = start;
        // The length limit ends a walk that runs in a circle: after eight moves the path holds
        // nine rows and the loop stops, and the check below fails with the trail printed.
        while (row != GraphRows::kSelectMode && path.size() <= 8) {
          const int escaped = Follow(row, key);
          // The key is tried first, and pass-on just when it does not move. From lathe row 147,
          // Esc leads to 149, which has no Esc target, so 135 takes the walk on to 2.
          const int next = escaped != row ? escaped : Follow(row, 135);
          // Neither the key nor pass-on moves, so this row is a dead end.
          if (next == row) break;
          row = next;
          path.push_back(row);
        }
        std::string trail;
        for (int r : path) trail += std::to_string(r) + " ";
        EXPECT_EQ(row, GraphRows::kSelectMode) << "model " << model << " key " << key << ": " << trail;
      }
    }
    // Guards against an empty pass: if the build filled no rows, the loop above would skip them
    // all and check nothing.
    EXPECT_GT(walked, 100) << "model " << model;
  }
}

TEST_F(ScreenGraphTest, ServiceBlockEndsWithARowBackToTheInitScreen) {
  for (int model : {1, 4}) {
    UseModel(model);
    table = std::make_unique<ScreenTable>();
    // The returned number is the row that closes the block, checked below to have no screen and to
    // pass on to row 1. The block starts at 300.
    EXPECT_EQ(BuildServiceCodeGraph(*table, 300, 2, 133, 270), 376);
    BuildScreenGraphForModel(*table);
    EXPECT_EQ(table->GetRow(376).screen, nullptr);
    EXPECT_EQ(table->GetRow(376).passOnTarget, 1);
    EXPECT_EQ(table->GetRow(355).screen, nullptr) << "filled by the dispatcher at run time";
  }
  UseModel(4);
  // Starts from an empty table, so a null screen below means that this lathe build did not fill
  // the row.
  table = std::make_unique<ScreenTable>();
  BuildScreenGraphForModel(*table);
  for (int row : {317, 327, 328, 330, 349, 358, 359, 360}) EXPECT_EQ(table->GetRow(row).screen, nullptr) << row;
  EXPECT_EQ(table->GetRow(364).screen, &ServiceCode133);
}

// Needs no fixture, since the kind of machine is passed as an argument instead of being read from
// the current model.
TEST(ServiceCodeTargetRows, ElevenRowsFromTheBase) {
  const ServiceCodeTargetRows mill = MakeServiceCodeTargetRows(300, 270, false);
  const int millRows[11] = {355, 354, 308, 270, 308, 324, 325, 326, 357, 364, 361};
  const ServiceCodeTargetRows lathe = MakeServiceCodeTargetRows(300, 271, true);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(mill.rows[i], millRows[i]) << i;
    // The lathe list differs from the mill list in two places: index 3 holds its own help row 271,
    // and index 9 is 0, because row 364, the mill's target, holds another screen on a lathe.
    EXPECT_EQ(lathe.rows[i], i == 9 ? 0 : i == 3 ? 271 : millRows[i]) << i;
  }
}

// The four screens with no behaviour of their own stand in their rows, but nothing leads there: no
// key, no pass-on and no refusal of any row of either graph opens an empty screen.
TEST_F(ScreenGraphTest, NoRowOfEitherGraphLeadsToTheUnbuiltScreens) {
  const struct {
    int model;
    std::vector<int> rows;
    std::vector<Screen*> screens;
  } graphs[] = {{1, {137, 144, 244}, {&Setup_DroTools, &Setup_ProgTools_ResetTouchOff, &Setup_PrgTls_ReTouchYes}},
                {4, {221}, {&ProgInOut_Retrv}}};
  for (const auto& graph : graphs) {
    UseModel(graph.model);
    table = std::make_unique<ScreenTable>();
    BuildScreenGraphForModel(*table);
    for (std::size_t i = 0; i < graph.rows.size(); ++i)
      EXPECT_EQ(table->GetRow(graph.rows[i]).screen, graph.screens[i]) << "row " << graph.rows[i];
    for (int row = 0; row < ScreenTable::kRowCount; ++row) {
      for (int key = 0; key < 1000; ++key) {
        // Asks TargetFor and not Follow, which would hide a target that is an overlay or has no
        // screen. The key range takes in characters, softkeys and the codes for pass-on and
        // refusal.
        const int target = table->GetRow(row).TargetFor(key);
        for (int unbuilt : graph.rows)
          EXPECT_NE(target, unbuilt) << "model " << graph.model << ": row " << row << " key " << key;
      }
    }
  }
}
