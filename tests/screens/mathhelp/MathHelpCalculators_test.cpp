// The Math Help calculators computed without a window: the worked figures, the cases without a
// solution, the lathe's diameters and the entry bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpController.h"

namespace {

// Feeds the Math Help calculators by field index, runs their computation and compares the solution
// rows with figures that can be worked out by hand. The calculators are shared global objects that
// read the global machine mode and units, so a run first sets both, then calls Prepare, stores the
// entries and computes. Tables of cases pass through one checking routine, while the tests of
// prompts, refused entries, degenerate input and selection by number call the calculators step by
// step. Nothing here opens a window.
constexpr int Mill = 1, Lathe = 3;
// Wide enough for expected values written with only four decimals, such as 4.3502, yet still tight
// enough to catch a wrong formula.
constexpr double Tolerance = 0.0001;

// One calculator run and its full expected result. An empty list of rows is itself an expectation:
// the computation must find no solution.
struct Case {
  const char* name;
  CMathHelpCalc* calc;
  int machineMode;
  bool metric;
  // Values in field order, so the position is the index given to StoreInput. For the triangle and
  // the ratio, a zero stands for a value the user left unknown.
  std::vector<double> inputs;
  // Every row expected, each compared to its width (rows whose values are NaN are not compared).
  std::vector<std::vector<double>> rows;
};

class MathHelpCalculatorTest : public ::testing::Test {
 protected:
  // The mode and units are globals that outlive the test. Without this reset, a lathe or inch case
  // would change the results of whichever test runs next.
  void TearDown() override {
    MachineMode = Mill;
    GetSysStat().SetMetric();
  }

  // Call this before Prepare, because prompts are chosen for the mode in force at that moment, and
  // on a lathe the X entries are converted.
  static void Use(int machineMode, bool metric) {
    MachineMode = machineMode;
    if (metric)
      GetSysStat().SetMetric();
    else
      GetSysStat().SetInch();
  }

  // Prepare starts a fresh entry on the shared calculator, so values of an earlier case do not
  // leak in. A refused entry is reported with its index but does not stop the run. Callers that
  // use the result treat zero as no solution.
  static int Run(CMathHelpCalc& calc, const std::vector<double>& inputs) {
    calc.Prepare();
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_TRUE(calc.StoreInput(static_cast<int>(i), inputs[i])) << i;
    return calc.RunComputation();
  }

  // Lists what the calculator really produced, for failure messages only. One line such as
  // "(0.000000 24.000000) " shows a wrong order of rows as well as a wrong value.
  static std::string Rows(const CMathHelpCalc& calc) {
    std::string text;
    for (int i = 0; i < calc.GetSolutionCount(); ++i) {
      text += "(";
      for (int k = 0; k < calc.GetRowWidth(); ++k) text += (k ? " " : "") + std::to_string(calc.SolutionValue(i, k));
      text += ") ";
    }
    return text;
  }

  // Rows are compared by position, so the order in which a calculator lists its solutions is part
  // of what is tested.
  static void Check(const Case& c) {
    Use(c.machineMode, c.metric);
    Run(*c.calc, c.inputs);
    // The count is settled first so that the loops below never ask for a row that does not exist.
    // A failure here returns from this function only, and the remaining cases of the table still
    // run.
    ASSERT_EQ(c.calc->GetSolutionCount(), static_cast<int>(c.rows.size())) << c.name << ": " << Rows(*c.calc);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      for (size_t k = 0; k < c.rows[i].size(); ++k) {
        if (std::isnan(c.rows[i][k])) continue;
        EXPECT_NEAR(c.calc->SolutionValue(static_cast<int>(i), static_cast<int>(k)), c.rows[i][k], Tolerance)
            << c.name << " row " << i << " value " << k << ": " << Rows(*c.calc);
      }
    }
  }
};

// Marks a value whose row must exist but whose figure is not checked. NaN is unequal even to
// itself, so it has to be recognised with isnan before any comparison.
const double Any = NAN;

// Each kind of intersection is taken through two points, one point and none. Touching counts as a
// single row, not two equal ones: circles of radius 5 and 3 whose centres are 8 or 2 apart give
// one point, and 9 apart give none.
TEST_F(MathHelpCalculatorTest, IntersectionsGiveTheirWorkedPoints) {
  // Worked example for the angle: from (0, 3.4641) a line at 60 degrees meets the X axis 3.4641 /
  // tan 60 = 2 to either side. In the fillet, the circle of radius 2 around (6, 2) touches the
  // first line at (6, 0); the tangent from (2, 6) touches it at (6.8229, 3.8229) and reaches the
  // first line at (15.2915, 0). Mirroring the point flips the sign of the Y values and of the
  // radius.
  const Case cases[] = {
      {"two lines crossing", &Help_GroupA_Type10, Mill, true, {-2.85, -1.6, 2.85, 1.6, -2.85, 1.6, 2.85, -1.6},
       {{0, 0}}},
      {"two lines meeting beyond both segments", &Help_GroupA_Type10, Mill, true, {0, 0, 1, 0, 5, 1, 5, 2}, {{5, 0}}},
      {"parallel lines", &Help_GroupA_Type10, Mill, true, {0, 0, 1, 0, 0, 1, 1, 1}, {}},
      {"line at 60 degrees", &Help_GroupA_Type11, Mill, true, {-4, 0, 4, 0, 0, 3.4641016, 60}, {{-2, 0}, {2, 0}}},
      {"line at 90 degrees gives one point", &Help_GroupA_Type11, Mill, true, {-4, 0, 4, 0, 1, 3, 90}, {{1, 0}}},
      {"line at 0 degrees", &Help_GroupA_Type11, Mill, true, {-4, 0, 4, 0, 1, 3, 0}, {}},
      {"line at 180 degrees", &Help_GroupA_Type11, Mill, true, {-4, 0, 4, 0, 1, 3, 180}, {}},
      {"fillet corner", &Help_GroupA_Type12, Mill, true, {0, 0, 6, 0, 2, 6, 2},
       {{15.2915026, 0, 6, 2, 6.8228757, 3.8228757, -2}}},
      {"fillet corner mirrored", &Help_GroupA_Type12, Mill, true, {0, 0, 6, 0, 2, -6, 2},
       {{15.2915026, 0, 6, -2, 6.8228757, -3.8228757, 2}}},
      {"fillet from a point inside it", &Help_GroupA_Type12, Mill, true, {0, 0, 6, 0, 6, 2.5, 2}, {}},
      {"line through a circle", &Help_GroupB_Type13, Mill, true, {-3.85, 3.5, 0, -3.15, 0, 0, 3.5},
       {{-2.9311, 1.9128}, {Any, Any}}},
      {"tangent line", &Help_GroupB_Type13, Mill, true, {-5, 3.5, 5, 3.5, 0, 0, 3.5}, {{0, 3.5}}},
      {"line through the centre", &Help_GroupB_Type13, Mill, true, {-5, 0, 5, 0, 0, 0, 2}, {{-2, 0}, {2, 0}}},
      {"foot on the line's start", &Help_GroupB_Type13, Mill, true, {0, 1, 5, 1, 0, 0, 2},
       {{-1.7320508, 1}, {1.7320508, 1}}},
      {"line missing the circle", &Help_GroupB_Type13, Mill, true, {-5, 4, 5, 4, 0, 0, 3.5}, {}},
      {"line with no direction", &Help_GroupB_Type13, Mill, true, {1, 1, 1, 1, 0, 0, 3.5}, {}},
      {"chord longer than the diameter", &Help_GroupB_Type14, Mill, true, {-5, 0, 5, 0, -3, 0, 3, 0, 2.9}, {}},
      {"radius circles both tangent", &Help_GroupB_Type14, Mill, true, {-5, 0, 5, 0, 0, 1, 0, 3, 2},
       {{1.7320508, 0, 1.7320508, 2}, {-1.7320508, 0, -1.7320508, 2}}},
      {"radius circles of the sample", &Help_GroupB_Type14, Mill, true,
       {-3.85, 3.5, 0, -3.15, -1.75, 3.031, 3.031, 1.75, 3.5}, {{Any, Any, Any, Any}, {Any, Any, Any, Any}}},
      {"two circles", &Help_GroupC_Type15, Mill, true, {0, 0, 6, 8, 1.5, 4.5}, {{4.3502, 4.1323}, {Any, Any}}},
      {"circles touching outside", &Help_GroupC_Type15, Mill, true, {0, 0, 5, 8, 0, 3}, {{5, 0}}},
      {"circles apart", &Help_GroupC_Type15, Mill, true, {0, 0, 5, 9, 0, 3}, {}},
      {"circles touching inside", &Help_GroupC_Type15, Mill, true, {0, 0, 5, 2, 0, 3}, {{5, 0}}},
      {"smaller circle touching inside", &Help_GroupC_Type15, Mill, true, {2, 0, 3, 0, 0, 5}, {{5, 0}}},
      {"concentric equal circles", &Help_GroupC_Type15, Mill, true, {1, 1, 4, 1, 1, 4}, {}},
  };
  for (const Case& c : cases) Check(c);
}

// Touching circles are treated differently by the two kinds of tangent: the outer one lists two
// equal rows at the point of contact, while the crossed one lists none once the distance equals
// the sum of the radii.
TEST_F(MathHelpCalculatorTest, TangentsGiveTheirWorkedPoints) {
  // For the crossed tangents of two unit circles 10 apart, the touching point lies at X = 1 * (1 +
  // 1) / 10 = 0.2 and Y = sqrt(1 - 0.04) = 0.9798, and its partner on the other circle at 9.8 with
  // the opposite sign.
  const Case cases[] = {
      {"outer tangents", &Help_GroupD_Type16, Mill, true, {1, 1, 10, 20, 2.5, 7},
       {{Any, Any, Any, Any}, {1.7919, 10.9686, 20.5544, 9.478}}},
      {"outer tangents of equal circles", &Help_GroupD_Type16, Mill, true, {0, 0, 2, 10, 0, 2},
       {{0, -2, 10, -2}, {0, 2, 10, 2}}},
      {"outer tangents, one circle inside touching", &Help_GroupD_Type16, Mill, true, {0, 0, 5, 2, 0, 3},
       {{5, 0, 5, 0}, {5, 0, 5, 0}}},
      {"outer tangents of one centre", &Help_GroupD_Type16, Mill, true, {1, 1, 5, 1, 1, 3}, {}},
      {"tangents from a point", &Help_GroupD_Type17, Mill, true, {10, 1, 1, 2, 5},
       {{Any, Any}, {4.2043, 5.8383}}},
      {"tangents from a point on the circle", &Help_GroupD_Type17, Mill, true, {5, 0, 0, 0, 5}, {}},
      {"crossed tangents", &Help_GroupD_Type18, Mill, true, {0, 0, 1, 10, 0, 1},
       {{0.2, 0.9797959, 9.8, -0.9797959}, {0.2, -0.9797959, 9.8, 0.9797959}}},
      {"crossed tangents of touching circles", &Help_GroupD_Type18, Mill, true, {0, 0, 1, 2, 0, 1}, {}},
  };
  for (const Case& c : cases) Check(c);
}

// The rows are tested by their geometry and not against a fixed list, so neither their number nor
// their order matters here. Only one known solution has to be among them.
TEST_F(MathHelpCalculatorTest, TouchingCirclesListEveryCaseWithItsTouchingPoints) {
  Use(Mill, true);
  // With no rows the loop below would check nothing, so the test stops here in that case.
  ASSERT_GT(Run(Help_GroupD_Type19, {1, 1, 4, 12, 12, 6, 10}), 0);
  bool sampleFound = false;
  for (int i = 0; i < Help_GroupD_Type19.GetSolutionCount(); ++i) {
    // A row starts with the point on the second circle, then the new centre, then the point on the
    // first circle, which is the reverse of the order in which the circles are entered.
    const CGeoPoint onSecond(Help_GroupD_Type19.SolutionValue(i, 0), Help_GroupD_Type19.SolutionValue(i, 1), 0);
    const CGeoPoint centre(Help_GroupD_Type19.SolutionValue(i, 2), Help_GroupD_Type19.SolutionValue(i, 3), 0);
    const CGeoPoint onFirst(Help_GroupD_Type19.SolutionValue(i, 4), Help_GroupD_Type19.SolutionValue(i, 5), 0);
    // Each row's points lie on their circles and the new circle.
    EXPECT_NEAR(std::hypot(onFirst.x - 1, onFirst.y - 1), 4, 1e-4) << i;
    EXPECT_NEAR(std::hypot(onSecond.x - 12, onSecond.y - 12), 6, 1e-4) << i;
    EXPECT_NEAR(std::hypot(onFirst.x - centre.x, onFirst.y - centre.y), 10, 1e-4) << i;
    EXPECT_NEAR(std::hypot(onSecond.x - centre.x, onSecond.y - centre.y), 10, 1e-4) << i;
    // One coordinate from each of the three points identifies the known solution; its centre has X
    // = -3.8576, hence the plus sign.
    if (std::fabs(onSecond.x - 6.0534) < 1e-3 && std::fabs(centre.x + 3.8576) < 1e-3 &&
        std::fabs(onFirst.y - 4.7515) < 1e-3)
      sampleFound = true;
  }
  EXPECT_TRUE(sampleFound);
  // Circles far apart touched by a circle too small for both: no case has a centre.
  EXPECT_EQ(Run(Help_GroupD_Type19, {0, 0, 1, 100, 0, 1, 2}), 0);
}

// Points (-5, 12) and (5, 12) with radius 13 have a half chord of 5, so the centres lie sqrt(169 -
// 25) = 12 below and above, at Y 0 and 24. The apex case reaches the same two points from the
// angle: 5 / tan(22.62 degrees) = 12. Rotation lists the counterclockwise result first.
TEST_F(MathHelpCalculatorTest, PointsAndCirclesGiveTheirWorkedResults) {
  const Case cases[] = {
      {"centres through two points", &Help_GroupE_Type20, Mill, true, {-5, 12, 5, 12, 13}, {{0, 0}, {0, 24}}},
      {"diameter equal to the distance", &Help_GroupE_Type20, Mill, true, {0, 0, 10, 0, 5}, {{5, 0}}},
      {"radius too small", &Help_GroupE_Type20, Mill, true, {0, 0, 10, 0, 4.9}, {}},
      {"rotate a quarter turn", &Help_GroupE_Type21, Mill, true, {0, 0, 1, 0, 90}, {{0, 1}, {0, -1}}},
      {"rotate the sample", &Help_GroupE_Type21, Mill, true, {0, 0, -5, 12, 45.2397}, {{Any, Any}, {5, 12}}},
      {"distance", &Help_GroupE_Type22, Mill, true, {0, 0, -5, 12}, {{13}}},
      {"apex of the sample", &Help_GroupE_Type23, Mill, true, {5, 12, -5, 12, 45.2397}, {{0, 24}, {0, 0}}},
      {"apex at a straight angle is the midpoint", &Help_GroupE_Type23, Mill, true, {5, 12, -5, 12, 180},
       {{0, 12}}},
      {"apex above a straight angle", &Help_GroupE_Type23, Mill, true, {5, 12, -5, 12, 200}, {}},
      {"apex of no angle", &Help_GroupE_Type23, Mill, true, {5, 12, -5, 12, 0}, {}},
      {"circle through three points", &Help_GroupE_Type24, Mill, true, {25, 60, -39, 52, -60, -25}, {{0, 0, 65}}},
      {"three points in line", &Help_GroupE_Type24, Mill, true, {0, 0, 1, 1, 2, 2}, {}},
  };
  for (const Case& c : cases) Check(c);
}

// Minutes and seconds add up as 12 + 30/60 + 36/3600 = 12.51. Surface speed is pi * 1000 * 2 / 12
// = 523.5988 in inches and pi * 1000 * 50 / 1000 = 157.0796 in millimetres. When a triangle or
// ratio has more values than it needs, the first ones win: legs 3 and 4 replace the entered 10, 20
// and 20 by 5, 53.1301 and 36.8699.
TEST_F(MathHelpCalculatorTest, ConversionsAndTheTriangleGiveTheirWorkedResults) {
  const Case cases[] = {
      {"polar", &Help_GroupF_Type25, Mill, true, {5, 36.869898}, {{4, 3}}},
      {"degrees minutes seconds", &Help_GroupF_Type26, Mill, true, {12, 30, 36}, {{12.51}}},
      {"parallel point", &Help_GroupF_Type27, Mill, true, {0, 0, 4, 2, 1, -1}, {{2.6, -0.2, 1.7888544}}},
      {"parallel point of one chord end", &Help_GroupF_Type27, Mill, true, {1, 1, 1, 1, 0, 0}, {}},
      {"triangle from two legs", &Help_GroupG_Trig_Triangle, Mill, true, {3, 4, 10, 20, 20},
       {{3, 4, 5, 53.1301, 36.8699}}},
      {"triangle with a hypotenuse no longer than the leg", &Help_GroupG_Trig_Triangle, Mill, true, {3, 0, 3, 0, 0},
       {}},
      {"triangle from the hypotenuse and an angle", &Help_GroupG_Trig_Triangle, Mill, true, {0, 0, 10, 30, 0},
       {{8.6603, 5, 10, 30, 60}}},
      {"triangle never uses a right angle", &Help_GroupG_Trig_Triangle, Mill, true, {0, 0, 10, 90, 0}, {}},
      {"ratio from q1 and q2", &Help_GroupF_Type30, Mill, true, {10, 1000, 0}, {{10, 1000, 0.01}}},
      {"ratio with all three replaces q3", &Help_GroupF_Type30, Mill, true, {10, 1000, 7}, {{10, 1000, 0.01}}},
      {"ratio from one value", &Help_GroupF_Type30, Mill, true, {10, 0, 0}, {}},
      {"surface speed in inches", &Help_GroupF_Type31, Mill, false, {1000, 2, 0}, {{1000, 2, 523.5988}}},
      {"surface speed in millimetres", &Help_GroupF_Type31, Mill, true, {1000, 50, 0}, {{1000, 50, 157.0796}}},
  };
  for (const Case& c : cases) Check(c);
}

// Entry ends by the number of known values, not by reaching the last field: a leg in field 0 and
// an angle in field 3 are enough, with the other three left open.
TEST_F(MathHelpCalculatorTest, TheTriangleComputesOnceTwoValuesAreKnown) {
  Use(Mill, true);
  CMathHelpCalc& triangle = Help_GroupG_Trig_Triangle;
  triangle.Prepare();
  ASSERT_TRUE(triangle.StoreInput(0, 3));
  EXPECT_TRUE(triangle.NeedsMoreInput());
  ASSERT_TRUE(triangle.StoreInput(3, 45));
  EXPECT_FALSE(triangle.NeedsMoreInput());
  triangle.RunComputation();
  // After a computation every field is stepped through again.
  EXPECT_TRUE(triangle.NeedsMoreInput());
}

// Entered X values are halved before computing, so -10 and 12 give the distance 13 of the triangle
// 5, 12, 13. Only results that are X positions are doubled again; distances and radii are not, and
// the parallel point keeps its computed X of 2.6.
TEST_F(MathHelpCalculatorTest, OnALatheXValuesAreDiametersOnTheScreenAndRadiiInTheComputation) {
  const Case cases[] = {
      // Centres at X 0 and 16 (diameters) are 8 apart: the circles of radii 5 and 3 touch at radius 5.
      {"two circles on a lathe", &Help_GroupC_Type15, Lathe, true, {0, 0, 5, 16, 0, 3}, {{10, 0}}},
      {"distance on a lathe is the true distance", &Help_GroupE_Type22, Lathe, true, {0, 0, -10, 12}, {{13}}},
      {"circle radius on a lathe is not doubled", &Help_GroupE_Type24, Lathe, true, {50, 60, -78, 52, -120, -25},
       {{0, 0, 65}}},
      {"parallel point on a lathe is shown as computed", &Help_GroupF_Type27, Lathe, true, {0, 0, 8, 2, 2, -1},
       {{2.6, -0.2, 1.7888544}}},
  };
  for (const Case& c : cases) Check(c);

  Use(Lathe, true);
  Run(Help_GroupE_Type20, {20, 0, 0, 10, 10});
  // InputValue returns what the computation uses, so the entered diameter 20 reads back as 10,
  // while Z in field 1 and the radius in field 4 stay as typed.
  EXPECT_DOUBLE_EQ(Help_GroupE_Type20.InputValue(0), 10.0);
  EXPECT_DOUBLE_EQ(Help_GroupE_Type20.InputValue(1), 0.0);
  EXPECT_DOUBLE_EQ(Help_GroupE_Type20.InputValue(4), 10.0) << "a radius is never halved";
}

// Only the second coordinate of each point changes its prompt, which is why the ids from 610 to
// 613 alternate with the ordinary ones.
TEST_F(MathHelpCalculatorTest, LathePromptsNameZInPlaceOfY) {
  Use(Lathe, true);
  Help_GroupA_Type10.Prepare();
  const int expected[] = {326, 610, 328, 611, 330, 612, 331, 613};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Help_GroupA_Type10.GetPromptId(i), expected[i]) << i;
  EXPECT_EQ(Help_GroupA_Type10.GetOutputId(1), 438);
  Help_GroupF_Type31.Prepare();
  EXPECT_EQ(Help_GroupF_Type31.GetPromptId(2), 595);
  Use(Mill, true);
  // The prompt follows the machine mode only when Prepare runs again, so it must be repeated after
  // the switch.
  Help_GroupF_Type31.Prepare();
  EXPECT_EQ(Help_GroupF_Type31.GetPromptId(2), 594);
}

// The bound itself is already outside the range: 59 minutes are taken and 60 are not.
TEST_F(MathHelpCalculatorTest, ValuesAtTheKindsBoundAreRefused) {
  Use(Mill, true);
  CMathHelpCalc& degrees = Help_GroupF_Type26;
  degrees.Prepare();
  ASSERT_TRUE(degrees.StoreInput(1, 59));
  EXPECT_FALSE(degrees.StoreInput(1, 60));
  EXPECT_FALSE(degrees.StoreInput(2, 60.0));
  EXPECT_FALSE(degrees.StoreInput(0, 99999.9));
  // NaN makes every ordered comparison false, so a plain test for "too large" would let it
  // through.
  EXPECT_FALSE(degrees.StoreInput(0, NAN));
  degrees.RunComputation();
  // Only the minutes were stored, so this also needs Prepare to have cleared degrees and seconds:
  // 0 + 59/60 + 0.
  EXPECT_NEAR(degrees.SolutionValue(0, 0), 59.0 / 60, 1e-12) << "the refused value kept the one before";
}

// Having no solution is an acceptable answer to a degenerate entry; a listed row holding NaN or
// infinity is not.
TEST_F(MathHelpCalculatorTest, NoCalculatorListsANonFiniteValue) {
  Use(Mill, true);
  CMathHelpCalc* calculators[] = {&Help_GroupA_Type10, &Help_GroupA_Type11, &Help_GroupA_Type12,
                                  &Help_GroupB_Type13, &Help_GroupB_Type14, &Help_GroupC_Type15,
                                  &Help_GroupD_Type16, &Help_GroupD_Type17, &Help_GroupD_Type18,
                                  &Help_GroupD_Type19, &Help_GroupE_Type20, &Help_GroupE_Type21,
                                  &Help_GroupE_Type22, &Help_GroupE_Type23, &Help_GroupE_Type24,
                                  &Help_GroupF_Type25, &Help_GroupF_Type26, &Help_GroupF_Type27,
                                  &Help_GroupG_Trig_Triangle, &Help_GroupF_Type30, &Help_GroupF_Type31};
  // All zero, all equal, and points on top of each other: the degenerate entries of each calculator.
  const std::vector<double> entries[] = {std::vector<double>(12, 0.0), std::vector<double>(12, 1.0),
                                         {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, {0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5}};
  for (CMathHelpCalc* calc : calculators) {
    for (const auto& entry : entries) {
      calc->Prepare();
      // The result of StoreInput is ignored on purpose, since a field may refuse one of these
      // values. Each entry has 12 values and must stay at least as long as the largest input
      // count.
      for (int i = 0; i < calc->GetInputCount(); ++i) calc->StoreInput(i, entry[static_cast<size_t>(i)]);
      calc->RunComputation();
      for (int row = 0; row < calc->GetSolutionCount(); ++row)
        for (int k = 0; k < calc->GetRowWidth(); ++k)
          EXPECT_TRUE(std::isfinite(calc->SolutionValue(row, k))) << calc->GetTitle() << " row " << row;
    }
  }
}

// Selecting by number must change both the current calculator and the screen of row 203, because
// the number entry leads to that row.
TEST_F(MathHelpCalculatorTest, CalculatorNumbersSelectTheirScreens) {
  const struct {
    int number;
    Screen* screen;
  } cases[] = {{10, &Help_GroupA_Type10}, {19, &Help_GroupD_Type19}, {28, &Help_GroupG_Trig_Triangle},
               {30, &Help_GroupF_Type30}, {31, &Help_GroupF_Type31}};
  for (const auto& c : cases) {
    EXPECT_TRUE(SelectMathHelpCalc(c.number)) << c.number;
    EXPECT_EQ(Help_Type, c.screen) << c.number;
    EXPECT_EQ(GetMathHelpController().Table().GetRow(203).screen, c.screen) << c.number;
  }
  // 9 and 32 lie just outside the range and 29 is a gap within it. The check of the current
  // calculator relies on the loop above having ended with number 31.
  for (int refused : {9, 29, 32, 0}) {
    EXPECT_FALSE(SelectMathHelpCalc(refused)) << refused;
    EXPECT_EQ(Help_Type, &Help_GroupF_Type31) << "the current calculator stays";
  }
}

}  // namespace
