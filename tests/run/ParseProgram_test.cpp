/*
 * Checks the preparation pass that turns G-code text into the records of a run file. Snippets go
 * into a temporary source file and are parsed from a chosen start state, and the output is
 * compared as raw bytes, display texts or decoded records. Some tests pass no run file; the parse
 * then scans for a start block and leaves the state and the file position there. Record counter,
 * tool table, machine mode, stop request and refusal sink are shared program state, so tests set
 * what they need first, and mode, sink, stop request and speed limit are put back afterwards.
 */
#include "run/ParseProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/RunProgress.h"
#include "run/MotionRecords.h"
#include "run/RunMessage.h"
#include "tests/run/RunFileSupport.h"

namespace {

struct Parse {
  bool ok = false;
  std::string bytes;
  // The shared record count after the parse. It starts at 1, so it ends one above the number of
  // records written: 2 for a lone G64.
  int counter = 0;
};

// Parses exactly the given text, with no units added, and starts the shared record counter at 1 so
// that counts do not depend on earlier tests.
Parse ParseText(const std::string& gcode) {
  FilePtr source = FileWith(gcode);
  FilePtr run(std::tmpfile());
  SetRunRecordCount(1);
  CInterpreterState start;
  // The snippets are about what they test, not the feed: they run on from a feed already set.
  start.feedInForce = true;
  // Nor about the tool: tool 1 is in the spindle, and the table holds its radius for G41 and G42.
  start.previous.spindleTool.value = 1;
  GetSysStat().GetToolTable().GetRecord(1).SetDiameter(6);
  TString preamble;
  Parse result;
  result.ok = ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii());
  result.bytes = ContentsOf(run.get());
  result.counter = GetRunRecordCount();
  return result;
}

std::vector<std::string> Texts(const std::string& gcode) { return TextsOf(ParseText(gcode).bytes); }

// Put in front of snippets so that their numbers are millimetres and show up unscaled in the
// records. G21 leaves no record of its own.
const std::string G21 = "G21\n";

}  // namespace

TEST(ParseProgram, CommentsOnlyGiveTheTwelveBytesOfTheFirstG64) {
  const Parse parse = ParseText("(FIRST)\n( $COMMENT X )\n(LAST)");
  EXPECT_TRUE(parse.ok);
  const unsigned char expected[12] = {8, 0, 26, 0, 0, 0, 0, 0, 8, 0, 26, 0};
  EXPECT_EQ(parse.bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
  EXPECT_EQ(parse.counter, 2);
}

TEST(ParseProgram, SmallProgramByteForByte) {
  const Parse parse = ParseText("G21\nN10 G0 X1 Y2 Z3\nG1 Z-1 F100 S1000\nM30\n");
  ASSERT_TRUE(parse.ok);
  // The label record holds the rest of its line as text, with the space after the number. Speed
  // and feed come before the move although the line names them after it, so the cut starts with
  // both set. G1 Z-1 names no X or Y and keeps 1 and 2 from the line above.
  CRDN label(10);
  label.SetText(" G0 X1 Y2 Z3");
  const std::string expected = StoredForm(CRDG64()) + StoredForm(label) + StoredForm(CRDG00(1, 2, 3)) +
                               StoredForm(CRDS(1000)) + StoredForm(CRDF(100)) + StoredForm(CRDG01(1, 2, -1)) +
                               StoredForm(CRDM30());
  EXPECT_EQ(parse.bytes, expected);
  EXPECT_EQ(parse.counter, 8);
}

TEST(ParseProgram, RecordsOfBlocks) {
  struct Case {
    const char* name;
    std::string gcode;
    std::vector<std::string> records;  // after the first G64
  };
  const std::vector<Case> cases = {
      {"inch words in millimetres", "G20\nG1 X1 F10\n",
       {"F254.000000", "G01 X25.400000 Y0.000000 Z0.000000"}},
      {"a repeated label is written once; a repeat count writes it again", G21 + "N10\nN10\n($REPEAT 2)\n",
       {"N10", "N10"}},
      {"an arc about its centre", G21 + "G2 X10 Y0 I5 J0\n",
       {"G02 X10.000000 Y0.000000 Z0.000000 XC5.000000 YC0.000000 ZC0.000000"}},
      {"a full circle in two halves", G21 + "G2 I5 J0\n",
       {"G02 X10.000000 Y0.000000 Z0.000000 XC5.000000 YC0.000000 ZC0.000000",
        "G02 X0.000000 Y0.000000 Z0.000000 XC5.000000 YC0.000000 ZC0.000000"}},
      {"a counter-clockwise arc from the last point", G21 + "G0 X10 Y0\nG3 X0 Y10 I-10 J0\n",
       {"G00 X10.000000 Y0.000000 Z0.000000",
        "G03 X0.000000 Y10.000000 Z0.000000 XC0.000000 YC0.000000 ZC0.000000"}},
      {"drilling returns to the height where the cycle started", G21 + "G0 Z25\nG81 X10 Y10 Z-5 R1\nX20\nG80\n",
       {"G00 X0.000000 Y0.000000 Z25.000000",
        "G81 X10.000000 Y10.000000 Z-5.000000 R1.000000 ZR25.000000 L0",
        "G81 X20.000000 Y10.000000 Z-5.000000 R1.000000 ZR25.000000 L0", "G00 X20.000000 Y10.000000 Z25.000000"}},
      {"under G99 drilling returns to R", G21 + "G0 Z25\nG99 G83 X10 Y10 Z-5 R1 Q2\nX20\n",
       {"G00 X0.000000 Y0.000000 Z25.000000", "G99", "G99",
        "G83 X10.000000 Y10.000000 Z-5.000000 R1.000000 ZR1.000000 L0 Q2.000000 I0.000000 J0.000000 K0.000000",
        "G83 X20.000000 Y10.000000 Z-5.000000 R1.000000 ZR1.000000 L0 Q2.000000 I0.000000 J0.000000 K0.000000"}},
      {"G98 after holes under G99 returns to where the cycles started, not to R",
       G21 + "G0 Z25\nG99 G81 X10 Y10 Z-5 R1\nG98 X20\nG80\n",
       {"G00 X0.000000 Y0.000000 Z25.000000", "G99", "G99",
        "G81 X10.000000 Y10.000000 Z-5.000000 R1.000000 ZR1.000000 L0", "G98", "G98",
        "G81 X20.000000 Y10.000000 Z-5.000000 R1.000000 ZR25.000000 L0", "G00 X20.000000 Y10.000000 Z25.000000"}},
      {"speed and feed only when they change", G21 + "S1000\nS1000\nF100\nF100\nF50\n", {"S1000", "F100.000000", "F50.000000"}},
      {"compensation marks when the mode changes", G21 + "G41\nG41\nG40\n", {"G41", "G40"}},
      {"dwell only with a time", G21 + "G4 P500\nG4\n", {"G04 P500"}},
      {"a given plane is written every time", G21 + "G17\nG17\nG18\n", {"G17", "G17", "G18"}},
      {"G99 after G98 is written twice", G21 + "G98\nG99\n", {"G98", "G99", "G99"}},
      {"a subprogram call counts once by default", G21 + "M98 P100\nM98 P7 L3\nM30\nN100\nN7\n",
       {"M98", "M98", "M30", "N100", "N7"}},
      {"a motion code alone moves nothing", G21 + "G1\nX5\n", {"G01 X5.000000 Y0.000000 Z0.000000"}},
      {"fixtures (written twice), path modes, spindle modes", G21 + "G55 G61 G96\nG63 G97\n", {"G55", "G55", "G61", "G96", "G97"}},
      {"machine codes in their order", G21 + "M6 M9 M8 M7 M5 T4\nM1\nM21\nM79 P19\nM79\nM2 M3\n",
       {"M06", "M07", "M08", "M09", "M05", "M01", "M21", "M79"}},
      {"helix, thread pass and retract", G21 + "G0 X10\nG6 X10 Y0 Z-2 I-10 D2\nG8 X1 Y2 Z1.5 I3 J4 L5 D1.9\nG9 X1 Y2 I3 J4 K5\n",
       {"G00 X10.000000 Y0.000000 Z0.000000", "G6 X10.000000 Y0.000000 Z-2.000000 XC0.000000 YC0.000000 ZC0.000000",
        "G08 X1.000000 Y2.000000 P1.500000 XC3.000000 YC4.000000 ST5 SI1",
        "G09 X1.000000 Y2.000000 Z1.500000 XC3.000000 YC4.000000 ZC5.000000"}},
      {"synchronised lathe move with an inch pitch", "G20\nG5 X1 Y2 D0.1 J3\n",
       {"G05 X25.400000 Y50.800000 P2.540000 YC76.200000"}},
      {"plane by angles", G21 + "G16 D30\n", {"G16 D30.000000 E90.000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = {"G64"};
    expected.insert(expected.end(), c.records.begin(), c.records.end());
    EXPECT_EQ(Texts(c.gcode), expected);
  }
}

TEST(ParseProgram, LabelsAndStopsCarryTheirTexts) {
  const auto records = RecordsOf(ParseText(G21 + "N10 G1 X1 ($COMMENT FACE MILL)\nN20 (ROUGHING THE POCKET FLOOR)\n"
                                                 "M0 (CHECK THE PART BEFORE THE FINISHING PASS AND THE TOOL WEAR)\n"
                                                 "T1\nN30 T3 M6\n")
                                         .bytes);
  // These are G64, N10, G01, N20, M0, N30 and M06; T1 alone writes nothing. The count has to hold
  // before the records are indexed and cast below.
  ASSERT_EQ(records.size(), 7u);
  const auto& first = static_cast<const CRDN&>(*records[1]);
  EXPECT_EQ(first.N, 10);
  // Label texts are cut at 20 characters, counting the leading space; the stop text below is cut
  // at 50.
  EXPECT_STREQ(first.GetText(), " G1 X1 ($COMMENT FAC");
  EXPECT_STREQ(first.GetComment(), " FACE MILL");
  const auto& second = static_cast<const CRDN&>(*records[3]);
  EXPECT_STREQ(second.GetText(), "ROUGHING THE POCKET ");  // the comment replaced the rest of the line
  EXPECT_STREQ(second.GetComment(), "");
  EXPECT_STREQ(records[4]->GetText(), "CHECK THE PART BEFORE THE FINISHING PASS AND THE T");
  EXPECT_EQ(static_cast<const CRDN&>(*records[5]).N, 30);
  const auto& change = static_cast<const CRDM06&>(*records[6]);
  EXPECT_EQ(change.previousTool, 1);
  EXPECT_EQ(change.tool, 3);
  // The change carries the label in force before its own line, 20, although the N30 record comes
  // ahead of it.
  EXPECT_EQ(change.blockNumber, 20);
}

TEST(ParseProgram, BadInputIsRefusedAndEndsThePreparation) {
  struct Case {
    const char* name;
    std::string gcode;
    bool ok;
  };
  // The first arc has radius 5 at its start but ends about 5.83 from its centre (5, 0) and is
  // refused; the second ends at 5.01 and passes. The accepted long line is 7 + 245 + 1 = 253
  // characters, and its line end makes 254. The strings with control characters or a NUL are built
  // with their length, 8, because a NUL would otherwise end the text early.
  const std::vector<Case> cases = {
      {"an arc whose end is off its circle", G21 + "G2 X10 Y3 I5 J0\nG1 X0\n", false},
      {"an arc just within the tolerance", G21 + "G2 X10.01 Y0 I5 J0\n", true},
      {"a line longer than 254 characters", G21 + "G1 X1 (" + std::string(260, 'A') + ")\nG1 X2\n", false},
      {"a line of 253 characters and its end", G21 + "G1 X1 (" + std::string(245, 'A') + ")\n", true},
      {"control characters", G21 + std::string("G1 X1\x01\x02\n", 8), false},
      {"a NUL byte", G21 + std::string("G1 X\0 5\n", 8), false},
      {"an M code that does nothing", G21 + "G1 X1 Y5\nG90 M777\n", true},
      {"a Q without its number beside no peck cycle", G21 + "G1 X1 Y5\nG90 M777 Q\n", false},
      {"a call without its label", G21 + "M98\nM30\n", false},
      {"a G code outside the dialect", G21 + "G1 X1 Y5 F100\nG999 X5\n", false},
      {"a letter that moves without its number", G21 + "G1 X Y5\n", false},
      {"bytes above 127", G21 + "G1 X1 \xe4\xf6\xfc\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseText(c.gcode).ok, c.ok);
  }
}

TEST(ParseProgram, StopRequestEndsTheParseWithoutSuccess) {
  FilePtr source = FileWith(G21 + "G1 X1\nG1 X2\n");
  FilePtr run(std::tmpfile());
  GetSysStat().RequestStop();
  CInterpreterState start;
  start.feedInForce = true;
  TString preamble;
  const bool ok = ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii());
  // Cleared before the checks, as the request is shared and could end the parses of later tests
  // too.
  GetSysStat().ClearStopRequest();
  EXPECT_FALSE(ok);
  // Twelve bytes is what a program of comments alone leaves, so neither move got through.
  EXPECT_TRUE(ContentsOf(run.get()).size() <= 12u);
}

TEST(ParseProgram, ScanStopsAtTheStartBlockWithItsState) {
  FilePtr source = FileWith(G21 + "N1 G0 X1\nN2 G1 X2 F50\nN3 G1 X3\nN4 X4\n");
  CInterpreterState start;
  start.feedInForce = true;
  TString preamble;
  // A null run file with a start block makes the parse a scan: it works through the blocks before
  // 3 and writes nothing.
  ASSERT_TRUE(ParseProgramStream(preamble, source.get(), nullptr, 3, start, MachineToolRadii()));
  // The state where block 3 starts, with the block's own text for its label.
  EXPECT_EQ(start.previous.N.value, 2);
  EXPECT_DOUBLE_EQ(start.previous.X.value, 2);
  EXPECT_EQ(start.current.text, " G1 X3");
  EXPECT_DOUBLE_EQ(start.previous.F.value, 50);
  EXPECT_EQ(start.metric, 1);
  char line[64] = {};
  // The file stands at the start of the N3 line, label included, so a parse that follows reads the
  // block whole.
  ASSERT_NE(std::fgets(line, sizeof line, source.get()), nullptr);
  EXPECT_STREQ(line, "N3 G1 X3\n");
}

// The file is read ahead in large pieces; the scan still leaves it at the start block's own line, or
// at its end when the block is not there, wherever the pieces end.
TEST(ParseProgram, ScanLeavesTheFileAtTheStartBlockBeyondTheFirstPiece) {
  std::string gcode = G21;
  // Nine thousand lines of up to 19 bytes make about 170,000 bytes. X stays below 97, so N8765 has
  // X35 (8765 = 90 x 97 + 35).
  for (int n = 1; n <= 9000; ++n) gcode += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 97) + " Y2.5\r\n";
  struct Case {
    int block;
    const char* line;
  };
  for (const Case& c : {Case{8765, "N8765 G1 X35 Y2.5\r\n"}, Case{9999, nullptr}}) {
    SCOPED_TRACE(c.block);
    FilePtr source = FileWith(gcode);
    CInterpreterState start;
    start.feedInForce = true;
    TString preamble;
    // A block that is not there is refused: the scan still reads the whole file.
    EXPECT_EQ(ParseProgramStream(preamble, source.get(), nullptr, c.block, start, MachineToolRadii()), c.line != nullptr);
    char line[64] = {};
    if (c.line) {
      EXPECT_EQ(start.previous.N.value, c.block - 1);
      ASSERT_NE(std::fgets(line, sizeof line, source.get()), nullptr);
      EXPECT_STREQ(line, c.line);
    } else {
      EXPECT_EQ(std::getc(source.get()), EOF);
    }
  }
}

TEST(ParseProgram, TextSourceIsReadBeforeTheFile) {
  FilePtr source = FileWith("G1 X2\n");
  FilePtr run(std::tmpfile());
  CInterpreterState start;
  start.feedInForce = true;
  // The state a scan of the file brought to the start block, units named.
  start.metric = 1;
  // Neither the text nor the file names its units, so the state has to say that they are known.
  start.unitsNamed = true;
  TString preamble;
  preamble.Append("T3 M06\nG0 X1 Y1Z5\n");
  ASSERT_TRUE(ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii()));
  // G1 X2 comes from the file and takes Y1 and Z5 from the text, so both sources share one running
  // state.
  EXPECT_EQ(TextsOf(ContentsOf(run.get())),
            (std::vector<std::string>{"G64", "M06", "G00 X1.000000 Y1.000000 Z5.000000",
                                      "G01 X2.000000 Y1.000000 Z5.000000"}));
}

// Past the run's lead the records reach the file in gathered pieces: every counted record must be in
// the file when the parse ends, whether it ran to its end or a later line was refused.
TEST(ParseProgram, RecordsPastTheLeadAllReachTheFile) {
  std::string moves = G21;
  for (int i = 1; i <= 3000; ++i) moves += "G1 X" + std::to_string(i) + " F100\n";
  struct Case {
    const char* name;
    std::string gcode;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a program run to its end", moves + "M30\n", true},
      {"a program refused after its moves", moves + "G2 X10 Y3 I5 J0\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parse parse = ParseText(c.gcode);
    EXPECT_EQ(parse.ok, c.ok);
    int lines = 0;
    std::string last;
    for (const std::string& text : TextsOf(parse.bytes)) {
      if (text.rfind("G01", 0) != 0) continue;
      ++lines;
      last = text;
    }
    // A refused line ends the parse with the look-ahead's window still unreleased.
    if (c.ok) {
      EXPECT_EQ(lines, 3000);
      EXPECT_EQ(last, "G01 X3000.000000 Y0.000000 Z0.000000");
    } else {
      // The window holds back Capacity - 1 records, and here they are all moves, because the
      // refused arc comes right after them. Taking these from 3000 gives the count.
      EXPECT_EQ(lines, 3000 - CRecordRing::Capacity + 1);
    }
  }
}

// The operator moves Z by hand on a two-axis mill: a move along Z alone and a drilling cycle run
// without a feed there, a move in X or Y does not; on a three-axis mill the move along Z needs one.
TEST(ParseProgram, OnATwoAxisMillOnlyMovesInXOrYNeedAFeed) {
  struct Case {
    int machineMode;
    const char* gcode;
    std::string refusal;  // "<id> <place>", empty when the program is prepared
  };
  const Case cases[] = {
      {2, "G21\nG0 X0 Y0 Z5\nG1 Z-1\nG81 X10 Y10 Z-5 R1\nG80\nG0 Z5\nM30\n", ""},
      {2, "G21\nG0 X0 Y0 Z5\nG1 Z-1\nG1 X10\nM30\n", "9241 line 4"},
      {1, "G21\nG0 X0 Y0 Z5\nG1 Z-1\nM30\n", "9241 line 3"},
  };
  const int mode = MachineMode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gcode);
    MachineMode = c.machineMode;
    std::vector<std::string> refusals;
    SetRunRefusalSink([&](int id, const RunLocation& where) {
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    FilePtr source = FileWith(c.gcode);
    FilePtr run(std::tmpfile());
    SetRunRecordCount(1);
    // No feed is in force at the start, unlike in ParseText, as the missing feed is what these
    // cases are about.
    CInterpreterState start;
    TString preamble;
    const bool ok = ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii());
    // The sink holds a reference to this round's refusals and must be gone before they are.
    SetRunRefusalSink(nullptr);
    EXPECT_EQ(ok, c.refusal.empty());
    EXPECT_EQ(refusals, c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
  }
  MachineMode = mode;
}

// Where the control sets the spindle speed, a speed in revolutions a minute above the machine's saved
// top speed is refused; a surface speed (G96) is not held to it, nor is any speed on a machine
// without spindle control.
TEST(ParseProgram, ASpeedAboveTheMachinesTopSpeedIsRefused) {
  struct Case {
    bool spindleControl;
    const char* gcode;
    bool ok;
  };
  // The limit itself is allowed: with a top speed of 3000, S3000 passes and S3001 is refused.
  const Case cases[] = {
      {true, "G21\nS3000 M3\nM30\n", true},
      {true, "G21\nS3001 M3\nM30\n", false},
      {true, "G21\nG96 S5000\nM30\n", true},
      {false, "G21\nS3001 M3\nM30\n", true},
  };
  SysStat& status = GetSysStat();
  // A copy of the model and the saved top speed are kept, since both are shared and are written
  // back at the end.
  const ProductModel model = status.GetProductModel();
  SlaveSharedBlock& block = *GetSlave().GetSharedBlock();
  const WORD topSpeed = block.MXRPMSAVE;
  block.MXRPMSAVE = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gcode);
    ProductModel withSpindle = model;
    withSpindle.spindleControl = c.spindleControl;
    status.SetProductModel(withSpindle);
    std::vector<int> refusals;
    SetRunRefusalSink([&](int id, const RunLocation&) { refusals.push_back(id); });
    EXPECT_EQ(ParseText(c.gcode).ok, c.ok);
    SetRunRefusalSink(nullptr);
    // Exactly one refusal with this id is expected, so a parse that fails for some other reason
    // does not pass.
    EXPECT_EQ(refusals, c.ok ? std::vector<int>{} : std::vector<int>{9242});
  }
  block.MXRPMSAVE = topSpeed;
  status.SetProductModel(model);
}
