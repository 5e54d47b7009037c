// The engraving font and layout against the advance table, and the engrave event: its strokes in
// G-code (to the last digit of single precision), the operator's Z checks, the listing's engraving
// cycle, the record and the refusal of characters the font does not have.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "events/basic/EngraveEvent.h"
#include "events/basic/StrokeFont.h"
#include "tests/events/basic/BasicEventFixture.h"
#include "tests/support/TestFolder.h"

namespace {

// Checks the lettering in two stages: first CEngraveTextLayout alone, then CEngraveEvent through
// the G-code, listing, edit list and record it yields. The event tests build an event with
// Engraving, add it to the shared program and write that out, so machine mode, trial run and
// display unit must be set before the writing, and the program is reset before a test fills it
// again. Strokes and Count reduce the G-code to what a case compares. The layout tests mostly use
// a height of 656, at which one cell unit of the font is one part unit.
TEST(StrokeFont, LayoutFollowsTheAdvanceTable) {
  struct Case {
    const char* characters;
    int advance;
  } cases[] = {{"I", 166}, {",.", 208}, {"()", 291}, {"*JT", 333}, {"L", 353}, {"?AFVY", 374}, {"E", 395},
               {"$0123456789SXZ a&':;<>", 416}, {"#BCDGKPR", 437}, {"/HNOQU", 457}, {"%MW", 499}, {"+-=", 540},
               {"@", 561}};
  for (const Case& c : cases) {
    for (const char* p = c.characters; *p != '\0'; ++p) {
      const char text[2] = {*p, '\0'};
      EXPECT_FLOAT_EQ(CEngraveTextLayout(0, 0, 656, text).GetWidth(), static_cast<float>(c.advance)) << *p;
    }
  }
  // The gap between characters is a twentieth of the height, 656 / 20 = 32.8, and none follows the
  // last one: two I's give 166 + 32.8 + 166.
  EXPECT_FLOAT_EQ(CEngraveTextLayout(0, 0, 656, "II").GetWidth(), 332.0f + 32.8f);
  EXPECT_FLOAT_EQ(CEngraveTextLayout(0, 0, 656, "").GetWidth(), 0.0f);
  // Top and bottom are those of the whole cell, not of the letter's strokes: 219 below the
  // baseline and 781 above it, 1000 units for a height of 656.
  EXPECT_FLOAT_EQ(CEngraveTextLayout(0, 0, 656, "A").GetBottom(), -219.0f);
  EXPECT_FLOAT_EQ(CEngraveTextLayout(0, 0, 656, "A").GetTop(), 781.0f);
  EXPECT_FLOAT_EQ(EngraveTextWidth("I", 6.56f), 1.66f);
}

TEST(StrokeFont, StrokesInPartUnits) {
  StrokePoint points[StrokeFont::kMaxPoints];
  int pens[StrokeFont::kMaxPoints];
  const CEngraveTextLayout single(0, 0, 656, "I");
  ASSERT_EQ(single.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 0), 2);
  EXPECT_FLOAT_EQ(points[0].x, 83.0f);
  EXPECT_FLOAT_EQ(points[0].y, 0.0f);
  EXPECT_FLOAT_EQ(points[1].y, 655.0f);
  // The first point has pen 0 as well, not kPenUp, so it is up to the caller to reach a glyph's
  // first point without cutting.
  EXPECT_EQ(pens[0], 0);
  EXPECT_EQ(pens[1], 0);
  EXPECT_EQ(single.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 1), 0) << "beyond the text";

  const CEngraveTextLayout equals(0, 0, 656, "A=");
  ASSERT_EQ(equals.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 1), 4);
  // A character's points are shifted by all that precedes it: the A's advance 374, one gap of
  // 32.8, then 83 inside the cell of the equals sign, 489.8 in all.
  EXPECT_FLOAT_EQ(points[0].x, 374.0f + 32.8f + 83.0f);
  // The two bars are one glyph of four points. The pen value belongs to the move that arrives at a
  // point, so kPenUp on point 2 keeps the way from the first bar to the second uncut.
  EXPECT_EQ(pens[2], CEngraveTextLayout::kPenUp);
  EXPECT_FLOAT_EQ(points[2].x, 406.8f + 457.0f);
  EXPECT_FLOAT_EQ(points[2].y, 374.0f);

  const CEngraveTextLayout small(0, 0, 6.56f, "A");
  ASSERT_EQ(small.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 0), 6);
  // At height 6.56 each cell unit is 0.01: the A's left foot at 21 units lands on 0.21, its apex
  // at (187, 655) on (1.87, 6.55).
  EXPECT_NEAR(points[0].x, 0.21f, 1e-6);
  EXPECT_NEAR(points[0].y, 0.0f, 1e-6);
  EXPECT_NEAR(points[1].x, 1.87f, 1e-6);
  EXPECT_NEAR(points[1].y, 6.55f, 1e-5);

  const CEngraveTextLayout blankFirst(0, 0, 656, " I");
  EXPECT_EQ(blankFirst.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 0), 0);
  ASSERT_EQ(blankFirst.GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 1), 2);
  EXPECT_FLOAT_EQ(points[0].x, 416.0f + 32.8f + 83.0f);
  // The layout gives a lower-case letter a width but no strokes, so a count of 0 does not by
  // itself mean an index beyond the text.
  EXPECT_EQ(CEngraveTextLayout(0, 0, 656, "a").GetCharStrokes(points, pens, StrokeFont::kMaxPoints, 0), 0);

  ASSERT_EQ(CEngraveTextLayout(0, 0, 656, "B").GetCharStrokes(points, pens, 3, 0), 3) << "cut at maxCount";
  EXPECT_FLOAT_EQ(points[5].x, 374.0f) << "the rest of the glyph stays in cell units";
}

class EngraveEvents : public BasicEventTest {
protected:
  // Stores the value in both number forms so that one helper serves every field used here. The
  // integer form is truncated: the depth -0.5 becomes 0 there, while the record still shows
  // -0.500000.
  static void Enter(CEventField& field, double value) {
    field.SetDouble(value);
    field.SetInt(static_cast<int>(value));
    field.SetState(CEventField::eEntered);
  }
  static EventPtr Engraving(const char* text, double x = 10.0, double y = 20.0) {
    EventPtr event = Make(35);
    auto& engrave = As<CEngraveEvent>(event);
    Enter(engrave.START.X, x);
    Enter(engrave.START.Y, y);
    Enter(engrave.START.Z, -0.5);
    Enter(engrave.ZRAPID, 2.0);
    Enter(engrave.HEIGHT, 5.0);
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and cannot be used in
    // a function that returns the event.
    EXPECT_TRUE(engrave.TEXT.SetText(text));
    Enter(engrave.FEEDRATE, 200.0);
    Enter(engrave.ZFEEDRATE, 50.0);
    return event;
  }
  // "G0 x y;" for each rapid and "G1 x y;" for each cut; a move straight up or down (the plunge, the
  // lift before the next approach) is left out.
  static std::string Strokes(const std::string& gcode) {
    std::istringstream lines(gcode);
    std::string line, out, last;
    while (std::getline(lines, line)) {
      int g = 0;
      char x[32], y[32];
      // Lines without both an X and a Y word, such as G64, fail the count of three, and g > 1
      // drops cycles such as G47. X and Y stay text, so the comparison covers each printed digit;
      // the width 31 leaves room for the terminator.
      if (std::sscanf(line.c_str(), "G%d X%31s Y%31s", &g, x, y) != 3 || g > 1) continue;
      const std::string move = std::string(x) + " " + y;
      if (move == last) continue;
      last = move;
      out += (g == 0 ? "G0 " : "G1 ") + move + ";";
    }
    return out;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// At height 5 a cell unit is 5 / 656, so the A's foot at 21 units comes out at 10 + 0.160061. Its
// apex at 187 units would print as 11.425305 in double precision; the expected 11.425304 holds the
// arithmetic to single precision. The blank leaves no move, only a wider step from C to 1.
TEST_F(EngraveEvents, StrokesToTheLastDigit) {
  Add(*Engraving("ABC 123"));
  EXPECT_EQ(Strokes(WriteProgram()),
      "G0 10.160061 20.000000;G1 11.425304 24.992378;G1 12.217988 21.661585;G1 10.632622 21.661585;"
      "G1 12.217988 21.661585;G1 12.690549 20.000000;G0 13.733232 20.000000;G1 13.733232 24.992378;"
      "G1 15.158537 24.992378;G1 15.638720 24.756098;G1 15.791159 24.512196;G1 15.951220 24.039635;"
      "G1 15.951220 23.567074;G1 15.791159 23.086891;G1 15.638720 22.850609;G1 15.158537 22.614330;"
      "G1 13.733232 22.614330;G1 15.158537 22.614330;G1 15.638720 22.378048;G1 15.791159 22.141769;"
      "G1 15.951220 21.661585;G1 15.951220 20.952744;G1 15.791159 20.472561;G1 15.638720 20.236280;"
      "G1 15.158537 20.000000;G1 13.733232 20.000000;G0 19.532013 23.803354;G1 19.371952 24.275915;"
      "G1 19.059452 24.756098;G1 18.739328 24.992378;G1 18.106707 24.992378;G1 17.794207 24.756098;"
      "G1 17.474085 24.275915;G1 17.314024 23.803354;G1 17.153963 23.086891;G1 17.153963 21.897865;"
      "G1 17.314024 21.189024;G1 17.474085 20.716463;G1 17.794207 20.236280;G1 18.106707 20.000000;"
      "G1 18.739328 20.000000;G1 19.059452 20.236280;G1 19.371952 20.716463;G1 19.532013 21.189024;"
      "G0 24.635670 24.039635;G1 24.948170 24.275915;G1 25.428352 24.992378;G1 25.428352 20.000000;"
      "G0 27.736280 23.803354;G1 27.736280 24.039635;G1 27.896341 24.512196;G1 28.056402 24.756098;"
      "G1 28.368902 24.992378;G1 29.001524 24.992378;G1 29.321646 24.756098;G1 29.481709 24.512196;"
      "G1 29.641769 24.039635;G1 29.641769 23.567074;G1 29.481709 23.086891;G1 29.161585 22.378048;"
      "G1 27.576220 20.000000;G1 29.794209 20.000000;G0 30.996952 20.952744;G1 31.157013 20.472561;"
      "G1 31.317074 20.236280;G1 31.789635 20.000000;G1 32.269817 20.000000;G1 32.742378 20.236280;"
      "G1 33.062500 20.716463;G1 33.214939 21.425304;G1 33.214939 21.897865;G1 33.062500 22.614330;"
      "G1 32.902439 22.850609;G1 32.582317 23.086891;G1 32.109756 23.086891;G1 33.062500 24.992378;"
      "G1 31.317074 24.992378;");
}

// For two letters the three rapids are the approach to the first, the lift after it and the
// approach to the second. That count is the same in each mode here; only the stops for the
// operator vary, and a trial run drops them.
TEST_F(EngraveEvents, OperatorChecksZWhereItMustBeSetByHand) {
  struct Case {
    const char* text;
    int mode;
    bool trial;
    size_t checks, rapids;  // every approach after the first lifts the tool first
  } cases[] = {
      {"AB", 2, false, 2, 3},  // before the approach to B, and after the last stroke
      {"AB", 2, true, 0, 3},
      {"A B", 2, false, 2, 3},  // the blank makes no stroke and asks for no check
      {"AB", 1, false, 0, 3},
      {"A B", 4, false, 1, 3},
  };
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    TrialRun(c.trial);
    Program().Reset("0");
    Add(*Engraving(c.text));
    const std::string gcode = WriteProgram();
    EXPECT_EQ(Count(gcode, "M00 (CHECK Z)\n"), c.checks) << c.text << " mode " << c.mode << "\n" << gcode;
    EXPECT_EQ(Count(gcode, "G0 X"), c.rapids) << c.text << " mode " << c.mode;
  }
  // The loop ends in mode 4, so the mode and trial run are set anew before the order of the lines
  // is looked at.
  TrialRun(false);
  UseMachineMode(2);
  Program().Reset("0");
  Add(*Engraving("AB"));
  const std::string gcode = WriteProgram();
  const size_t check = gcode.find("M00 (CHECK Z)");
  // X12.690549 is the right foot of the A, its last stroke point, and X13.733232 the first point
  // of the B.
  EXPECT_LT(gcode.find("G1 X12.690549"), check) << "A is cut before the first check";
  EXPECT_GT(gcode.find("G0 X13.733232"), check) << "B's approach comes after it";
  // The searched text is 14 characters long with its line end, so its last occurrence must reach
  // exactly to the end of the program.
  EXPECT_EQ(gcode.rfind("M00 (CHECK Z)\n") + 14, gcode.size()) << "the last line";
}

TEST_F(EngraveEvents, ListingCycleInTheDisplayUnit) {
  EventPtr event = Engraving("AB");
  // At level 16 the listing shows the engraving as one G47 line; at level 15, further down, it
  // shows the strokes.
  event->SetListingLevel(16);
  GetSysStat().SetInch();
  Add(*event);
  const std::string cycle = WriteProgram(true);
  EXPECT_NE(cycle.find("G0 X0.393701 Y0.787402 Z0.078740\n"), std::string::npos) << cycle;
  // Lengths and feeds are both divided by 25.4: X 10 gives 0.393701, height 5 gives J0.196850 and
  // feed 200 gives F7.874016.
  EXPECT_NE(cycle.find("G47 P0 X0.393701 Y0.787402 J0.196850 R0.078740 Z-0.019685 F7.874016 E1.968504 (AB)\n"),
            std::string::npos)
      << cycle;
  EXPECT_EQ(Count(cycle, "G1 "), 0u) << "no stroke moves";
  Program().Reset("0");
  event->SetListingLevel(15);
  Add(*event);
  const std::string running = WriteProgram();
  // Below the cycle's level the listing is the running program word for word, after a leading G40.
  EXPECT_EQ(WriteProgram(true), "G40\n" + running);
}

// Spindle output adds one field in either mode, and mode 2 lists three fewer than mode 1.
TEST_F(EngraveEvents, EditListsByClassAndSpindle) {
  struct Case {
    int mode;
    bool spindle;
    int count;
  } cases[] = {{1, true, 10}, {1, false, 9}, {2, true, 7}, {2, false, 6}};
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    UseSpindleOutput(c.spindle);
    EXPECT_EQ(static_cast<int>(Fields(*Make(35)).size()), c.count) << "mode " << c.mode;
  }
}

TEST_F(EngraveEvents, RecordAndTheCharactersItTakes) {
  EventPtr event = Engraving("PART 7-B");
  const std::string fields = FieldLines(Record(*event));
  // The four positions carry their mode as a trailing A; height and feeds have none. Fields that
  // Engraving leaves alone are written too, with their defaults.
  EXPECT_EQ(fields,
            "XBEG\t\t10.000000A\nYBEG\t\t20.000000A\nZBEG\t\t-0.500000A\nZRAPID\t\t2.000000A\nHEIGHT\t\t5.000000\n"
            "TEXT\t\tPART 7-B\nRPM\t\t0.000000\nZFEEDRATE\t50.000000\nFEEDRATE\t200.000000\nTOOL\t\t1\n"
            "AUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\nFIXTURE\t\t0\n");
  EXPECT_EQ(FieldLines(Record(*Load(35, fields))), fields);
  auto& engrave = As<CEngraveEvent>(event);
  const std::string tooLong(81, 'A');
  // The listing puts the text inside a G-code comment, where a bracket or line break of its own
  // would end that comment early. A refused text must leave the earlier one in place.
  for (const char* refused : {"AB(C)", "lower", "A\nB", tooLong.c_str()}) {
    EXPECT_FALSE(engrave.TEXT.IsTextValid(refused)) << refused;
    EXPECT_FALSE(engrave.TEXT.SetText(refused)) << refused;
    EXPECT_EQ(engrave.TEXT.Text(), "PART 7-B");
  }

  qen::test::TestFolder folder("engrave");
  const std::string path = (folder / "ENGRAVE.QEN").string();
  // An event read before the refused one goes too.
  Add(*Engraving("FIRST"));
  Add(*event);
  CProgramStream saving(0);
  ASSERT_TRUE(Program().SerializeProgram(saving, path.c_str()));
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  std::string file = text.str();
  // Puts a text into the saved file that SetText would not take, so only the check on loading can
  // stop it. Should the saved form change and the text not be found, replace throws instead of
  // passing quietly.
  file.replace(file.find("PART 7-B"), 8, "PART)\r(M2");
  // Binary mode keeps the carriage return as it is, and the temporary stream closes at the end of
  // the statement, before the file is loaded.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  Program().Reset("0");
  Add(*Engraving("KEPT"));
  CProgramStream loading(1);
  EXPECT_FALSE(Program().SerializeProgram(loading, path.c_str())) << "the file is refused";
  // Asserted, since the lines below dereference the current event.
  ASSERT_EQ(Program().events.Count(), 1) << "and nothing of it stays";
  Program().events.SeekTo(0);
  EXPECT_EQ(dynamic_cast<CEngraveEvent*>(Program().events.Current<CEvent>())->TEXT.Text(), "KEPT");
}

}  // namespace
