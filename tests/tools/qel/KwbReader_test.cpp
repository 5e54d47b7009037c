/*
 * Runs QENQEL on short block programs and checks what comes out: the records for the mill formats
 * 102 and 101 and the lathe format 601, or the status and fault line of input that cannot be read.
 * Each run gets a QelMachine of its own or shares one with the run it is compared to. The later
 * tests pass a RecordingDisplay into the run, which notes the lines shown and the errors held and
 * can press the abort key at a chosen call.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/qel/QelRun.h"

namespace {

using qen::test::QelMachine;
using qen::test::RecordWith;
using qen::test::Unix;
using namespace std::string_literals;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a KWB (or KWA) program's lines become, record by record.
TEST(KwbReader, BlocksBecomeTheRecordsOfTheirEvents) {
  // The record line picks one record out of the output, and the expected part is looked for in
  // that record alone, so equal fields in other records cannot satisfy a case.
  struct Case {
    const char* name;
    int sourceCode;
    std::string input;
    std::string recordLine;  // a line of the record looked at
    std::string expected;    // a part of that record ("" when the line must not be there at all)
  };
  // Block numbers in FE and LE turn into event numbers, and a polygon pocket G110 adds 3. For the
  // repeat, block 2 has one pocket before it: 2 + 3 = 5. The mirror counts the pockets before its
  // own line, even those after the block it names: 1 + 3 = 4. Unknown G199 blocks get no event, so
  // the mirror behind them is event 1. USE_AUX stands in the header although the AB word comes
  // last in the file, so the value has to be known before the first record is written.
  const Case cases[] = {
      {"an inch header with its home line", 102, "PN1234 G20;\nG130 X+1.0 Y+2.0;\n", "NAME\t\t1234.QEN\n",
       "METRIC_DISPLAY\t0\nIS_TOOLPATH\t0\nUSE_AUX\t0\nEVENT_GROUP\t\t1\nX_HOME\t\t25.400000\nY_HOME\t\t50.800000\n"},
      {"lengths after an inch header are millimetres", 102, "PN1 G20;\nN1 G100 X+1.0000A Y-0.5000I ZR+0.1000A T01;\n",
       "POSITION", "XEND\t\t25.400000A\nYEND\t\t-12.700000I\nZRAPID\t\t2.540000A\nTOOL\t\t1\nENDREC"},
      {"the first event after the header", 102, "PN1 G21;\nN7 G100 X+1.00A;\n", "POSITION", "BEGREC\t\t2\nEVENT\t\t1\n"},
      {"an aux output late in the file", 102,
       "PN1 G21;\nN1 G100 X+1.00A;\nN2 G100 X+2.00A;\nN3 G100 X+3.00A AB2;\n", "XEND\t\t1.000000",
       "AUXBEG\t\t0\nAUXEND\t\t0\nENDREC"},
      {"the header says so", 102, "PN1 G21;\nN1 G100 X+1.00A;\nN2 G100 X+3.00A AB2;\n", "NAME", "USE_AUX\t1\n"},
      {"a repeat counts the events of a polygon pocket", 102,
       "PN1 G21;\nN1 G110 XA+0.00A;\nN2 G101 XB+0.00A;\nN3 G105 FE0002 LE0002 RE002;\n", "SUB REPEAT",
       "FIRSTEVENT\t5\nLASTEVENT\t5\n"},
      {"a mirror counts the pockets before itself", 102,
       "PN1 G21;\nN1 G101 XB+0.00A;\nN2 G110 XA+0.00A;\nN3 G114 FE0001 LE0001 DR2;\n", "SUB MIRROR",
       "FIRSTEVENT\t4\nLASTEVENT\t4\nCUTTINGORDER\t\t 1 \nMIRRORAXIS\t\tY\n"},
      {"an unknown block is no block", 102,
       "PN1 G21;\nN1 G199 X1;\nN2 G199 X1;\nN3 G114 FE0001 LE0001 DR1;\nN4 G110 XA+0.00A;\n", "SUB MIRROR",
       "BEGREC\t\t2\nEVENT\t\t1\nTYPE\t\t21\t\tSUB MIRROR NS\nFIRSTEVENT\t1\nLASTEVENT\t1\n"},
      {"a four-corner pocket closes its outline", 102,
       "PN1 G21;\nN1 G111 XA+1.00A YA+2.00A XB+3.00A YB+2.00A XC+3.00A YC+4.00A XD+1.00A YD+4.00A CR0.50;\n",
       "EVENT\t\t5\n",
       "TYPE\t\t15\t\tOVU MILL NS\nXEND\t\t1.000000A\nYEND\t\t2.000000A\nCONRAD\t\t0.500000\nXEND_SRC"},
      {"a two-axis line that keeps on cutting", 101, "PN1 G21;\nN1 G101 XB+0.00A CR-0.10 T01;\n", "MILL",
       "TOOL\t\t1\nCONTINUE\t\t2\nENDREC"},
      {"a two-axis line that stops", 101, "PN1 G21;\nN1 G101 XB+0.00A CR0.10 AB1;\n", "MILL",
       "AUXBEG\t\t1\nAUXEND\t\t0\nCONTINUE\t\t1\nENDREC"},
      {"a drill on the two-axis control", 101, "PN1 G21;\nN1 G116 X+5.00A Y+6.00I D6.00 S1200 T01;\n", "EVENT\t\t1",
       "TYPE\t\t1\tPOSITION\nXEND\t\t5.000000A\nYEND\t\t6.000000I\nZRAPID\t\t0.000000\nTOOL\t\t1\nRPM\t\t1200"},
      {"a program without a header stays in millimetres", 102, "N1 G100 X+1.00A T01;\n", "EVENT\t\t1",
       "BEGREC\t\t1\nEVENT\t\t1\nTYPE\t\t1\tPOSITION\nXEND\t\t1.000000A\n"},
      {"a general pocket starts at its outline's begin point", 102,
       "PN1 G21;\nN1 G140 NP02 S800 T02;\n\nN2 G201 XB+1.00A YB+2.00A ZR+3.00A ZE-4.00A XE+5.00A;\n", "IRREG",
       "PASSES\t\t2\nZFEEDRATE\t0.000000\nFEEDRATE\t0.000000\nFINCUT\t\t0.000000\nFINFEEDRATE\t0.000000\n"
       "RPM\t\t800\nTOOL\t\t2\nRPM\t\t800.000000\nRAMPTYPE\t\t 2 \nXBEG\t\t1.000000A\nYBEG\t\t2.000000A\n"
       "ZRAPID\t\t3.000000A\nZEND\t\t-4.000000A\nENDREC"},
      {"the outline's first element is an event of its own", 102,
       "PN1 G21;\nN1 G140 NP02 T02;\nN2 G201 XB+1.00A YB+2.00A XE+5.00A;\n", "OVU MILL",
       "BEGREC\t\t3\nEVENT\t\t2\nTYPE\t\t15\t\tOVU MILL NS\nXEND\t\t5.000000\n"},
      {"lower case reads as upper case", 102, "pn1 g21;\nn1 g100 x+1.00a y+2.00a;\n", "POSITION",
       "XEND\t\t1.000000A\nYEND\t\t2.000000\n"},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode);
    // A failed run has no record to look at, so this ends the test, while a wrong record below
    // lets the remaining cases run.
    ASSERT_EQ(run.status, 0) << c.name;
    const std::string record = RecordWith(run.output, c.recordLine);
    EXPECT_TRUE(Holds(record, c.expected)) << c.name << "\n" << record;
  }
}

TEST(KwbReader, TheToolTableKeepsEachToolsFirstDiameter) {
  // T03 comes with 0.5 and then 0.75 inches. The first one stays: 0.5 * 25.4 = 12.7 mm. The third
  // block names T00.
  QelMachine machine;
  const auto run = machine.Run("PN1 G20;\nN1 G100 X+1.0000A D0.5000 T03;\nN2 G100 X+1.0000A D0.7500 T03;\n"
                               "N3 G100 X+1.0000A D0.2500 T00;\n",
                               102);
  ASSERT_EQ(run.status, 0);
  const std::string text = Unix(run.output);
  // Record 5 follows the header and three positions. ENDS right after it shows that the table
  // holds this one tool and no second entry for T03.
  EXPECT_TRUE(Holds(text, "SECTION\t\tTOOLTABLE\n--------------------------\nBEGREC\t\t5\nTOOL\t\t3\n"
                          "DIAMETER\t12.700000\nENDREC\n--------------------------\nENDS\n"))
      << text;
  // The DIAMETER line belongs to the search: a position's record has a TOOL line as well, and only
  // a tool table entry goes on with the diameter.
  EXPECT_EQ(text.find("TOOL\t\t0\nDIAMETER"), std::string::npos) << "tool 0 is no tool";
  EXPECT_EQ(text.find("FIXTURETABLE"), std::string::npos);
}

TEST(KwbReader, EmptyLinesBetweenBlocksChangeNothing) {
  QelMachine machine;
  const std::string tight = "PN1 G21;\r\nN1 G100 X+1.00A;\r\nN2 G110 XA+1.00A;\r\nN3 G105 FE0002 LE0002;\r\n%\r\n";
  // Mixes both kinds of line end, puts in single and double empty lines and leaves the last line
  // open.
  const std::string spaced = "PN1 G21;\r\n\r\nN1 G100 X+1.00A;\r\n\r\n\r\nN2 G110 XA+1.00A;\n\nN3 G105 FE0002 LE0002;\r\n%";
  const auto first = machine.Run(tight, 102);
  const auto second = machine.Run(spaced, 102);
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.output, second.output);
  // Stays 2, because the pocket is the named block itself and no pocket stands before it. An empty
  // line counted as a block would shift such numbers.
  EXPECT_TRUE(Holds(first.output, "FIRSTEVENT\t2\r\n")) << first.output;
}

// A file the readers cannot take ends with its status and leaves no program behind.
TEST(BlockReaders, AFaultEndsTheConversionWithItsStatusAndNoOutput) {
  struct Case {
    const char* name;
    int sourceCode;
    std::string input;
    int status;
    int faultLine;
  };
  const Case cases[] = {
      {"a last line of blanks", 102, "PN1 G21;\nN1 G100 X+1.00A;\n   ", 12, 3},
      {"a header without its units", 102, "PN1\nN1 G100 X+1.00A;\n", 12, 1},
      {"a block without its code", 102, "PN1 G21;\nN1\n", 12, 2},
      {"a general pocket at the end of the file", 102, "PN1 G21;\nN1 G140 NP02 T01;\n\n", 12, 3},
      {"a NUL byte", 102, "PN1 G21;\nN1 G100\0 X+1.00A;\n"s, 14, 2},
      {"a 0xFF byte in a KWA file", 101, "PN1 G21;\n\xFF\n", 14, 2},
      {"a lathe block without its code", 601, "PN1 G21;\nN1\n", 12, 2},
      {"a lathe header without its units", 601, "PN1\n", 12, 1},
      {"a roughing cycle at the end of the file", 601, "PN1 G21;\nN1 G136 AP1 T01;\n", 12, 2},
      {"a NUL byte in a lathe file", 601, "PN1 G21;\n\0"s, 14, 2},
      {"a mill file that holds no program line", 102, "G0 X1.0\nM30\n", 2, 0},
      {"a two-axis file that holds no program line", 101, "%\n", 2, 0},
      {"an empty lathe file", 601, "", 2, 0},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.faultLine, c.faultLine) << c.name;
    // Holds even where the header or a first block was read without fault.
    EXPECT_FALSE(run.outputExists) << c.name;
  }
}

TEST(BlockReaders, ALastLineWithoutItsLineEndIsRead) {
  // Covers a mill and a lathe reader. The X word stands right before the semicolon, and such a
  // word comes out without its A: 7.000000 and not 7.000000A.
  for (int source : {102, 601}) {
    QelMachine machine;
    const auto run = machine.Run("PN1 G21;\nN1 G100 X+7.00A;", source);
    ASSERT_EQ(run.status, 0) << source;
    EXPECT_TRUE(Holds(run.output, "XEND\t\t7.000000\r\n")) << run.output;
  }
}

// The display of a conversion: the lines it is told about, and an abort key pressed after some calls.
class RecordingDisplay : public ConversionDisplay {
 public:
  // Calls are counted from 1, so 0 means that the key is never pressed.
  explicit RecordingDisplay(int abortAtCall) : abortAt(abortAtCall) {}
  void ShowLine(int lineNumber, const std::string& line, int status, int, const std::string&) override {
    // One line of text per call, as number:line:status, so a test compares order, numbering and
    // status in a single string.
    shown += std::to_string(lineNumber) + ":" + line + ":" + std::to_string(status) + "\n";
  }
  void HoldError() override { ++holds; }
  // True for exactly one call. A reader that ignores that answer gets false from then on and can
  // finish.
  bool AbortPressed() override { return ++calls == abortAt; }

  int abortAt;
  int calls = 0;
  int holds = 0;
  std::string shown;
};

TEST(BlockReaders, TheDisplayCountsTheLinesTheReaderReadsItself) {
  QelMachine machine;
  RecordingDisplay display(0);
  const auto run = machine.Run("PN1 G21;\r\nN1 G140 T01;\r\nN2 G201 XB+1.00A;\r\nN3 G201 XE+2.00A;\r\n",
                               QelMachine::Request(102, 100), &display);
  EXPECT_EQ(run.status, 0);
  // The general pocket fetches N2 itself to get its begin point, so N2 is not shown and N3 carries
  // the number 3 although it is the fourth line of the file. The mill reader goes through the file
  // twice, yet each line appears once: the silent pass shows nothing.
  EXPECT_EQ(display.shown, "1:PN1 G21;:0\n2:N1 G140 T01;:0\n3:N3 G201 XE+2.00A;:0\n");
  EXPECT_EQ(display.holds, 0);
}

TEST(BlockReaders, AnErrorIsShownAndHeldBeforeTheReaderEnds) {
  struct Case {
    const char* name;
    int sourceCode;
    std::string input;
    int status;
    const char* shown;
  };
  // N2 must be missing from the shown text, since reading stops at the fault. The faulty line is
  // shown once, with its status in place of 0, and a line with a NUL is shown only up to that
  // byte.
  const Case cases[] = {
      {"a lathe block without its code", 601, "PN1 G21;\nN1\nN2 G100;\n", 12, "1:PN1 G21;:0\n2:N1:12\n"},
      {"a mill block without its code", 102, "PN1 G21;\nN1\nN2 G100;\n", 12, "1:PN1 G21;:0\n2:N1:12\n"},
      {"a NUL byte in a mill file", 102, "PN1 G21;\nN1 G1\0\n"s, 14, "1:PN1 G21;:0\n2:N1 G1:14\n"},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    RecordingDisplay display(0);
    const auto run = machine.Run(c.input, QelMachine::Request(c.sourceCode, 100), &display);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(display.shown, c.shown) << c.name;
    EXPECT_EQ(display.holds, 1) << c.name;
  }
}

TEST(BlockReaders, EscOrMAbortsAtOnceAndLeavesNoOutput) {
  struct Case {
    const char* name;
    int sourceCode;
    int abortAtCall;
    int status;
  };
  // The KWB reader looks at the keys once per line in its silent pass too, and drops what it sees there.
  const Case cases[] = {
      {"a lathe program, second line", 601, 2, 13},
      {"a mill program during its silent pass", 102, 2, 0},
      {"a mill program during its writing pass", 102, 5, 13},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    // Three lines make three calls per pass. In the mill reader calls 1 to 3 fall in the silent
    // pass and 4 to 6 in the writing pass, so call 2 is dropped and the program converts, while
    // call 5 aborts at the second line written. The lathe reader acts on call 2 at once.
    RecordingDisplay display(c.abortAtCall);
    const auto run = machine.Run("PN1 G21;\nN1 G100 X+1.00A;\nN2 G100 X+2.00A;\n",
                                 QelMachine::Request(c.sourceCode, 100), &display);
    EXPECT_EQ(run.status, c.status) << c.name;
    // An aborted run must not leave a half-written program, so the output exists exactly when the
    // status is 0.
    EXPECT_EQ(run.outputExists, c.status == 0) << c.name;
    EXPECT_EQ(display.holds, 0) << c.name << ": an abort is not held on screen";
  }
}

}  // namespace
