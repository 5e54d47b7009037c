// The DRO screen: presets, ABS/INC, inch/mm and halving, on the emulator through the screen graph.

#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/Screenshot.h"

namespace {

using qen::test::DroTest;

// Drives the DRO screen by key presses and compares two things that can differ: the read-out on
// the screen and the position where the emulator's axes stand. MoveBoardTo changes the emulator,
// and FeedReadout then copies that position into the read-out, so tests that start from a given
// reading call both, in that order. Commands sent by a key need Settle before the board shows
// them. Most tests loop over a table of cases and open the screen anew for each one. The unit
// setting is shared state that outlives a case, so a case that switches to inch switches back.
class DroReadoutTest : public DroTest {};

TEST_F(DroReadoutTest, PresetSetsTheReadingAndTheBoard) {
  struct Case {
    const char* name;
    int model;
    bool metric;
    int axisKey;
    std::string typed;
    int axis;          // the row of the read-out
    int boardAxis;
    // Index into at[], the board's coordinates. The lathe's Z is row 1 of the read-out and is
    // found in the second coordinate, p.y.
    double reading;    // in mm
    double board;      // in mm
  };
  // Readings are compared in mm even when typed in inch: -999.9999 x 25.4 = -25399.99746. On the
  // lathe the X reading is a diameter, so 50 on the screen is 25 on the board.
  const Case cases[] = {
      {"mill X", Mill, true, 'X', "12.5", 0, 0, 12.5, 12.5},
      {"mill Y negative", Mill, true, 'Y', "-40", 1, 1, -40, -40},
      {"mill Z at the bound", Mill, true, 'Z', "9999.998", 2, 2, 9999.998, 9999.998},
      {"mill X at the inch bound", Mill, false, 'X', "-999.9999", 0, 0, -25399.99746, -25399.99746},
      {"empty entry presets 0", Mill, true, 'X', "", 0, 0, 0, 0},
      {"lathe X is a diameter", Lathe, true, 'X', "50", 0, 0, 50, 25},
      {"lathe Z", Lathe, true, 'Z', "-7", 1, 1, -7, -7},
  };
  for (const Case& c : cases) {
    OpenDro(c.model);
    // Starts away from every expected value, so the empty entry has to bring X from 3 to 0 and
    // cannot pass by standing still.
    MoveBoardTo(3, 3, 3);
    if (!c.metric) GetSysStat().SetInch();
    Press(c.axisKey);
    EXPECT_EQ(Prompt(), std::string(1, static_cast<char>(c.axisKey)) + ":") << c.name;
    Type(c.typed);
    Press(AbsSet);
    // The preset reaches the emulator as a queued command; without these ticks Board() could still
    // give the old position.
    Settle();
    EXPECT_EQ(Dro.PendingAxis(), 0) << c.name;
    EXPECT_NEAR(Reading(c.axis), c.reading, 1e-3) << c.name;
    const Point p = Board();
    const double at[3] = {p.x, p.y, p.z};
    EXPECT_NEAR(at[c.boardAxis], c.board, 1e-3) << c.name;
    // SetUp runs once per test, not per case, and a metric case does not set its unit itself, so
    // inch would leak into the next one.
    GetSysStat().SetMetric();
    Press(Esc);
  }
}

TEST_F(DroReadoutTest, PresetOutsideTheRangeIsRefusedAndStaysPending) {
  struct Case {
    const char* name;
    bool metric;
    int axisKey;
    std::string typed;
  };
  // Each value lies just outside or beyond the accepted range: 9999.998 is still taken in metric
  // and 999.9999 in inch, as the preset test above shows.
  const Case cases[] = {
      {"metric beyond 9999.998", true, 'Z', "9999.999"},
      {"metric below -9999.998", true, 'X', "-10000"},
      {"inch beyond 999.9999", false, 'Y', "1000"},
  };
  for (const Case& c : cases) {
    OpenDro(Mill);
    MoveBoardTo(1, 2, 3);
    if (!c.metric) GetSysStat().SetInch();
    Press(c.axisKey);
    Type(c.typed);
    Press(AbsSet);
    // Gives a preset that was sent in spite of the refusal the time to show up in the board's
    // position.
    Settle();
    // The value is emptied, the axis stays highlighted and the board keeps its position.
    EXPECT_EQ(Value().find_first_not_of(' '), std::string::npos) << c.name << ": " << Value();
    EXPECT_EQ(Dro.PendingAxis(), c.axisKey) << c.name;
    // X, Y and Z are consecutive letters, so 'Z' - 'X' gives row 2. The neighbour used for
    // comparison wraps round: (2 + 1) % 3 is row 0.
    const int row = c.axisKey - 'X';
    // The highlight is checked as a difference from a row that is not pending, so the test does
    // not depend on a particular colour.
    EXPECT_NE(GetMainWindow().BigDro.GetAxisDisplay(row)->GetRowBackground(),
              GetMainWindow().BigDro.GetAxisDisplay((row + 1) % 3)->GetRowBackground())
        << c.name;
    const Point p = Board();
    EXPECT_NEAR(p.x, 1, 1e-3) << c.name;
    EXPECT_NEAR(p.y, 2, 1e-3) << c.name;
    EXPECT_NEAR(p.z, 3, 1e-3) << c.name;
    // Another axis letter is ignored while the entry waits; a good value ends it.
    Press(c.axisKey == 'X' ? 'Y' : 'X');
    EXPECT_EQ(Dro.PendingAxis(), c.axisKey) << c.name;
    // 1 is within the range in both units, so the same entry ends the metric and the inch cases.
    Type("1");
    Press(AbsSet);
    EXPECT_EQ(Dro.PendingAxis(), 0) << c.name;
    GetSysStat().SetMetric();
    Press(Esc);
  }
}

TEST_F(DroReadoutTest, ZPresetMovesTheReferencesWithTheReading) {
  // The machine stands at Z -20; presetting Z to 5 moves every reading by +25, so a reference that was
  // 10 mm below the tool must stay 10 mm below it.
  struct Case {
    const char* name;
    bool reference;     // the reference position is set, at Z -30
    bool toolRef;       // the tool touch-off reference is set, at Z -32.5
    // -30 + 25 = -5 if the reference is set; otherwise the stored -30 must stay.
    double referenceZ;  // expected afterwards
    double toolRefZ;    // expected afterwards
  };
  const Case cases[] = {
      {"reference position only", true, false, -5, -32.5},
      {"touch-off reference only", false, true, -30, -7.5},
      {"both references", true, true, -5, -7.5},
      {"neither is touched", false, false, -30, -32.5},
  };
  for (const Case& c : cases) {
    OpenDro(Mill);
    MoveBoardTo(0, 0, -20);
    SysStat& status = GetSysStat();
    status.SetReference(SysStat::RefZ, -30);
    // The positions are stored in every case and only the flags vary, so a shift applied to a
    // reference that is not set would be seen.
    status.SetReferenceSet(c.reference);
    status.SetToolRefZ(-32.5);
    status.SetToolRefSet(c.toolRef);
    Press('Z');
    Type("5");
    Press(AbsSet);
    Settle();
    EXPECT_NEAR(Board().z, 5, 1e-3) << c.name;
    EXPECT_NEAR(status.GetReference(SysStat::RefZ), c.referenceZ, 1e-3) << c.name;
    EXPECT_NEAR(status.GetToolRefZ(), c.toolRefZ, 1e-3) << c.name;
    EXPECT_EQ(status.IsToolRefSet(), c.toolRef) << c.name;
    // SetUp clears the reference flag but not this one, so it must be cleared here to keep it from
    // reaching later tests.
    status.SetToolRefSet(false);
    Press(Esc);
  }
}

// The incremental reading is a display value of its own: presetting it to 2 must leave the axis at
// 5 on the board.
TEST_F(DroReadoutTest, AbsIncAndIncrementalPresetLeaveTheBoardAlone) {
  OpenDro(Mill);
  MoveBoardTo(5, 0, 0);
  FeedReadout();
  CBigDroWindow& readout = GetMainWindow().BigDro;
  Press(AbsInc);
  for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(readout.GetAxisDisplay(axis)->IsAbsMode()) << axis;
  Press('X');
  Type("2");
  Press(IncSet);
  EXPECT_NEAR(readout.GetAxisDisplay(0)->GetIncrementalReading(), 2, 1e-6);
  EXPECT_NEAR(Board().x, 5, 1e-3);
  // Without an entry every axis toggles back; with one pending only that axis toggles.
  Press(AbsInc);
  for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(readout.GetAxisDisplay(axis)->IsAbsMode()) << axis;
  Press('Y');
  Press(AbsInc);
  EXPECT_FALSE(readout.GetAxisDisplay(1)->IsAbsMode());
  EXPECT_TRUE(readout.GetAxisDisplay(0)->IsAbsMode());
  // Toggling a single axis also uses up the entry, so no axis is left pending.
  EXPECT_EQ(Dro.PendingAxis(), 0);
}

TEST_F(DroReadoutTest, InchMetricToggleIsIgnoredWhileAPresetWaits) {
  OpenDro(Mill);
  ASSERT_TRUE(GetSysStat().IsMetric());
  Press('X');
  Press(InchMm);
  EXPECT_TRUE(GetSysStat().IsMetric());
  // Nothing was typed, so this presets X to 0 and ends the entry; only then does the unit key work
  // again. The two toggles that follow bring the unit back to metric.
  Press(AbsSet);
  Press(InchMm);
  EXPECT_FALSE(GetSysStat().IsMetric());
  Press(InchMm);
  EXPECT_TRUE(GetSysStat().IsMetric());
}

TEST_F(DroReadoutTest, HalfHalvesTheReadingOnly) {
  OpenDro(Mill);
  MoveBoardTo(30, 0, 0);
  FeedReadout();
  // The halving screen is called directly instead of through the screen graph, so the test itself
  // must pair InitProc with Leave.
  Dro_Half.InitProc();
  // Choosing the axis changes nothing yet; AbsSet does the halving, from 30 to 15.
  Dro_Half.OnTrigger('X');
  EXPECT_NEAR(Reading(0), 30, 1e-6);
  Dro_Half.OnTrigger(AbsSet);
  EXPECT_NEAR(Reading(0), 15, 1e-6);
  EXPECT_NEAR(Board().x, 30, 1e-3);
  Dro_Half.Leave();
}

TEST_F(DroReadoutTest, SoftkeysLeadToTheDroScreensAndBack) {
  struct Case {
    const char* name;
    int model;
    int key;
    int row;
    Screen* screen;
  };
  const Case cases[] = {
      {"mill jog", Mill, F1, 21, &Dro_Jog},
      {"mill power feed", Mill, F2, 22, &Dro_PowerFeed},
      {"mill single operation", Mill, F3, 23, &Dro_DoOne},
      {"mill stonewall", Mill, F4, 24, &Dro_GoTo},
      {"mill teach", Mill, F5, 25, &Dro_Teach},
      {"mill return to zero", Mill, F6, 26, &Dro_ReturnAbs0},
      {"mill tool number", Mill, F8, 28, &Dro_ToolNum},
      {"lathe power feed", Lathe, F2, 22, &Dro_PowerFeed_Lathe},
      {"lathe cuts", Lathe, F3, 23, &Dro_DoOneLathe},
      {"lathe stonewall", Lathe, F4, 24, &Dro_GoTo_Lathe},
  };
  for (const Case& c : cases) {
    OpenDro(c.model);
    Press(c.key);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
    // Mill and lathe use the same row numbers for different screens, such as row 22 for both power
    // feeds, so the row number alone would not prove that the right screen is there.
    EXPECT_EQ(MainScreenTable.GetRow(c.row).screen, c.screen) << c.name;
    // 322 goes back one level to the DRO screen, and Esc leads from there to the mode menu.
    Press(322);
    EXPECT_EQ(MainScreenTable.GetCurrent(), DroRow) << c.name;
    Press(Esc);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow) << c.name;
  }
}

TEST_F(DroReadoutTest, PicturesOfTheDroScreen) {
  struct Case {
    const char* name;
    int model;
    const char* file;
    const char* second;  // the second row at -3.25: the mill's Y; the lathe's Z, on its 0.02 display step
  };
  // On the lathe -3.25 is 162.5 display steps of 0.02 and is expected as 163 steps, -3.260. Its X
  // of 12.5 reads 25.0 as a diameter.
  const Case cases[] = {{"mill", Mill, "dro-mill.png", "-3.25"}, {"lathe", Lathe, "dro-lathe.png", "-3.260"}};
  for (const Case& c : cases) {
    OpenDro(c.model);
    MoveBoardTo(12.5, -3.25, 40);
    FeedReadout();
    qen::test::PumpPending();
    // Every axis reads its position in full.
    EXPECT_EQ(ReadingText(0).find("12.5") != std::string::npos || ReadingText(0).find("25.0") != std::string::npos,
              true)
        << c.name << ": " << ReadingText(0);
    EXPECT_NE(ReadingText(1).find(c.second), std::string::npos) << c.name << ": " << ReadingText(1);
    const qen::test::Screenshot shot = qen::test::CaptureWindow(GetMainWindow().Frame.GetHwnd());
    EXPECT_TRUE(shot.SavePng(qen::test::PicturePath(c.file))) << c.name;
    Press(Esc);
  }
}

}  // namespace
