#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/input/ConverterRun.h"

namespace {

using qen::test::ConverterMachine;
using qen::test::Unix;

// The lines must appear in the program text in this order (others may stand between them).
::testing::AssertionResult HasInOrder(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing after offset " << at << ": " << line << "\nin:\n" << text;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  const char* name;
  int sourceCode;
  int flag;
  std::string input;
  std::vector<std::string> expected;
};

TEST(MillRecords, RecordsOfTheDialects) {
  const Case cases[] = {
      {"two-axis chain of cuts", 103, 1, "G20 G1 X1 Z-1 F10\nX2\n",
       {"EVENT_GROUP\t2\n", "TYPE\t\t4\t\tMILL\n", "ZEND\t\t0.000000I\n", "CONTINUE\t\t1\n", "TYPE\t\t4\t\tMILL\n",
        "CONTINUE\t\t2\nCOMMENT"}},
      {"two-axis FADAL chain", 107, 1, "%\nG20 G0 X1 Y1\nZ.1\nG1 Z-.1 F10.\nX2.\n",
       {"EVENT_GROUP\t2\n", "ZEND\t\t-2.540000A\n", "CONTINUE\t\t1\n", "XEND\t\t50.800000A\n", "CONTINUE\t\t2\n"}},
      {"two-axis G84 without a cycle moves", 103, 1, "G20 G1 X1 F10\nG84 X2 Y1\n",
       {"TYPE\t\t4\t\tMILL\n", "XEND\t\t50.800000A\nYEND\t\t25.400000A\n"}},
      {"a two-axis drill is a position", 107, 1, "G20 G81 X1 Y1 Z-.5 R.1\n",
       {"TYPE\t\t1\tPOSITION\nZRAPID\t\t2.540000A\nXEND\t\t25.400000A\nYEND\t\t25.400000A\nFIXTURE\t\t1\nTOOL"}},
      {"incremental rapid", 107, 0, "G20 G91 G0 X1\n", {"XEND\t\t25.400000I\n"}},
      {"coolant keeps its position", 107, 0, "G20 M8\nG0 X1\nG1 Z-1 F5\n",
       {"TYPE\t\t1\tPOSITION\n", "AUXBEG\t\t1\n", "TYPE\t\t4\t\tMILL\n"}},
      {"aux codes", 103, 0, "G20 M8 M12\nG0 X1\nM9 M20\nG0 X2\n", {"AUXBEG\t\t13\n", "AUXEND\t\t123\n"}},
      {"units change later", 107, 0, "%\nG20 G0 X1\nG21\nG0 X2\n", {"METRIC_DISPLAY\t1\n", "XEND\t\t25.400000A\n", "XEND\t\t2.000000A\n"}},
      {"fixture flag", 107, 0, "%\nG20 G54 G0 X1\n", {"USE_FIXTURE\t1\n", "FIXTURE\t\t1\n"}},
      {"deep-hole pecks held to 99", 107, 0, "G20 G83 X1 Y1 Z-1 R.1 Q.001\n", {"PECKS\t\t99\n"}},
      {"a full-turn helix", 107, 0, "G20 G0 Z.1\nG2 X0 Y0 Z-1 I1 F5\n", {"TYPE\t\t25\t\tHELIX\n", "NUMREV\t\t1.000000\n"}},
      {"CAM mill writes the blocks up to M30", 103, 0, "G20 G0 X1\nM30\nG0 X2\n", {"XEND\t\t25.400000A\n", "ENDS\n"}},
      {"FADAL writes the block with M30 and coordinates", 107, 0, "G20 G0 X1 Y1 M30\nG0 X2\n",
       {"XEND\t\t25.400000A\n", "ENDS\n"}},
      {"CAM mill converts its last line without a line end", 103, 0, "G20 G0 X1\nG0 X2", {"XEND\t\t50.800000A\n"}},
      {"comment rules", 107, 0, "%\nG20 ((NOTE) G0 X1\n(FIRST)(SECOND) G0 X2\nG0 Y1)\n",
       {"COMMENT\tN0 NOTE\n", "COMMENT\tN0 SECOND\n", "YEND\t\t25.400000A\nZRAPID", "COMMENT\tN0 \n"}},
      {"HAAS: a cut of a few microns is a cut", 104, 0, "O1\nG21\nG0 X0 Y0 Z5.\nG1 Z-1. F100.\nG1 Z-0.993\nG1 Y10.\n",
       {"TYPE\t\t4\t\tMILL\n", "ZEND\t\t-1.000000A\n", "TYPE\t\t4\t\tMILL\n", "ZEND\t\t-0.993000A\n",
        "TYPE\t\t4\t\tMILL\n", "YEND\t\t10.000000A\n"}},
      {"HAAS: a cut that goes nowhere is a position", 104, 0, "O1\nG21\nG0 X0 Y0 Z5.\nG1 Z-1. F100.\nG1 Z-1.\nG1 Y10.\n",
       {"TYPE\t\t4\t\tMILL\n", "TYPE\t\t1\tPOSITION\n", "TYPE\t\t4\t\tMILL\n"}},
      {"HAAS: the program's last rapid", 104, 0, "O1\nG21\nG0 X1. Y2. Z5.\nG1 Z-1. F100.\nG0 Z5.\nX30.\n",
       {"TYPE\t\t4\t\tMILL\n", "TYPE\t\t1\tPOSITION\nXEND\t\t30.000000A\nYEND\t\t2.000000A\nZRAPID\t\t5.000000A\n"}},
      {"HAAS: the last rapid before an M99 that ends the program", 104, 0, "O1\nG21\nG0 X1. Y2. Z5.\nG1 Z-1. F100.\nG0 Z5.\nX30.\nM99\n",
       {"TYPE\t\t4\t\tMILL\n", "TYPE\t\t1\tPOSITION\nXEND\t\t30.000000A\n"}},
      // An O inside a comment before the O line names the program; the line's words are still read.
      {"HAAS: a comment with an O before any O line", 104, 0, "%\nG21\nG0 X1. Y2. Z5. (ROUGH)\nG1 Z-1. F100.\n",
       {"TYPE\t\t4\t\tMILL\nXBEG\t\t1.000000A\nYBEG\t\t2.000000A\n"}},
      // FADAL's own units codes name the units as G20 and G21 do.
      {"FADAL G71 is millimetres", 107, 0, "%\nG71 G0 X1.\n", {"METRIC_DISPLAY\t1\n", "XEND\t\t1.000000A\n"}},
      {"FADAL G70 is inches", 107, 0, "%\nG71\nG70 G0 X1.\n", {"METRIC_DISPLAY\t0\n", "XEND\t\t25.400000A\n"}},
      // Words after a closed comment belong to the block; after ";" the line is a comment.
      {"words after a comment", 103, 0, "G21\nG0 X10 (ALONG X) Y20\n", {"XEND\t\t10.000000A\nYEND\t\t20.000000A\n"}},
      {"a comment after a semicolon", 104, 0, "O1\nG21\nG0 X10 Z5\nG1 X20 F100 ; Y5\n",
       {"TYPE\t\t4\t\tMILL\n", "XEND\t\t20.000000A\nYEND\t\t0.000000I\n"}},
      {"blanks inside numbers", 107, 0, "%\nG21\nG 0 X 1 0.5 Y 2 . 5\n", {"XEND\t\t10.500000A\nYEND\t\t2.500000A\n"}},
      // Lower case letters are upper case ones, in a comment as well; bytes above 127 there stay as they are.
      {"lower case letters", 107, 0, "%\ng21 g0 x1 (note \xE1\xC3\xA9 abc) y2\n",
       {"XEND\t\t1.000000A\nYEND\t\t2.000000A\n", "COMMENT\tN0 NOTE \xE1\xC3\xA9 ABC\n"}},
      {"a comment open at the line's end ends with it", 103, 0, "G21\nG0 X1 (OPEN\nG0 X2\n",
       {"XEND\t\t1.000000A\n", "XEND\t\t2.000000A\n"}},
      {"a comment after the rest of a cut one", 103, 0, "G21\nG0 X1 (" + std::string(250, 'N') + ")(NOTE) Y5\n",
       {"XEND\t\t0.000000I\nYEND\t\t5.000000A\n", "COMMENT\tN0 NOTE\n"}},
      {"a long comment cut by the line limit", 103, 0, "G21\nG0 X1 (" + std::string(250, 'N') + " Y5)\nG0 X2\n",
       {"XEND\t\t1.000000A\nYEND\t\t0.000000I\n", "BEGREC\t\t3\nEVENT\t\t2\nTYPE\t\t1\tPOSITION\nXEND\t\t2.000000A\n"}},
      // G91.1 (I and J from the arc's start, as the converters read them anyway) is no G91, and G90.1
      // (I and J where the centre is) is no G90.
      {"CAM mill G91.1 after G90", 103, 0, "G21 G90 G91.1\nG0 X10 Y10\nG0 X20\n",
       {"XEND\t\t10.000000A\nYEND\t\t10.000000A\n", "XEND\t\t20.000000A\n"}},
      {"HAAS G91.1 after G90", 104, 0, "O1\nG21 G90 G91.1\nG1 X10 Y10 F100\nG1 X20\n",
       {"XEND\t\t10.000000A\nYEND\t\t10.000000A\n", "XEND\t\t20.000000A\n"}},
      {"FADAL G91.1 arc", 107, 0, "%\nG21 G90 G91.1\nG0 X10 Y0 Z0\nG2 X20 Y0 I5 J0 F100\n",
       {"TYPE\t\t5\t\tARC\n", "XEND\t\t20.000000A\n", "XCENT\t\t15.000000A\nYCENT\t\t0.000000A\n"}},
      {"CAM mill G90.1 arc", 103, 0, "G21 G90 G90.1\nG0 X10 Y0 Z0\nG3 X0 Y10 I0 J0 F100\n",
       {"TYPE\t\t5\t\tARC\n", "XCENT\t\t0.000000A\nYCENT\t\t0.000000A\n"}},
      {"FADAL G90.1 arc", 107, 0, "%\nG21 G90\nG0 X10 Y0 Z0\nG90.1 G2 X0 Y0 I5 J0 F100\n",
       {"TYPE\t\t5\t\tARC\n", "XCENT\t\t5.000000A\nYCENT\t\t0.000000A\n"}},
      {"HAAS G90.1 then G91.1", 104, 0, "O1\nG21 G90.1\nG1 X10 Y0 Z0 F100\nG91.1 G2 X20 Y0 I5 J0\n",
       {"TYPE\t\t5\t\tARC\n", "XEND\t\t20.000000A\n", "XCENT\t\t15.000000A\n"}},
      // A change of units leaves the tool where it is: the arc's start and centre height follow it.
      {"an arc after G21 to G20", 103, 0, "G21 G0 X0 Y0 Z0\nG1 Z-1 F100\nG20\nG2 X1 Y0 I.5 J0\n",
       {"TYPE\t\t5\t\tARC\n", "XCENT\t\t12.700000A\nYCENT\t\t0.000000A\nZCENT\t\t-1.000000A\n",
        "FEEDRATE\t100.000000\n"}},
      {"a FADAL arc after G20 to G21", 107, 0, "%\nG20 G0 X0 Y0 Z0\nG1 Z-.1 F10\nG21\nG3 X10 Y0 I5 J0\n",
       {"TYPE\t\t5\t\tARC\n", "XCENT\t\t5.000000A\nYCENT\t\t0.000000A\nZCENT\t\t-2.540000A\n",
        "FEEDRATE\t254.000000\n"}},
      {"a feed from a rapid set before G20", 103, 0, "G21\nG0 X0 Y0 Z5\nF100\nG20\nG1 X1\n",
       {"TYPE\t\t4\t\tMILL\nXBEG\t\t0.000000A\nYBEG\t\t0.000000A\nZRAPID\t\t5.000000A\nZBEG\t\t5.000000A\n"
        "XEND\t\t25.400000A\n"}},
      {"HAAS name from a comment", 104, 0, "(OP 10 ROUGH)\nG20 G1 X1 F5\n", {"NAME\t\tP 10 ROUGH.QEN\n"}},
      {"HAAS pecks and pitch", 104, 0, "O1\nG20 G0 Z1.\nG83 X1 Y1 Z-.9 R.1 Q.25\nG80\nG84 X2 Y1 Z-.5 R.1 F20. S500\n",
       {"PECKS\t\t4\n", "PITCH\t\t1.016000\n"}},
      {"HAAS incremental circle pocket", 104, 0, "O1\nG20 G91 G12 I.5 K1. Z-.25 L3\n",
       {"ZEND\t\t-19.050000A\n", "RADIUS\t\t25.400000\n", "PASSES\t\t3\n"}},
      // Until the file sets an X or a Y the tool stands where the run starts, not at X0 Y0: the first
      // rapid goes to X0 Y0 at the height the run starts at, then down.
      {"CAM mill keeps a first rapid to X0 Y0", 103, 0,
       "G21 G90\nT1 M6\nG0 X0 Y0\nG0 Z15\nG0 Z5\nG1 Z-1 F100\nG1 X10\n",
       {"SECTION\t\tEVENTS\n--------------------------\nBEGREC\t\t2\nEVENT\t\t1\nTYPE\t\t1\tPOSITION\n"
        "XEND\t\t0.000000A\nYEND\t\t0.000000A\nZRAPID\t\t0.000000I\n",
        "TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nYEND\t\t0.000000I\nZRAPID\t\t15.000000A\n",
        "TYPE\t\t4\t\tMILL\nXBEG\t\t0.000000A\nYBEG\t\t0.000000A\nZRAPID\t\t5.000000A\nZBEG\t\t5.000000A\n"}},
      {"FADAL keeps a first rapid to X0 Y0", 107, 0,
       "%\nG21 G90\nT1 M6\nG0 X0 Y0\nG0 Z15\nG0 Z5\nG1 Z-1 F100\nG1 X10\n",
       {"SECTION\t\tEVENTS\n--------------------------\nBEGREC\t\t2\nEVENT\t\t1\nTYPE\t\t1\tPOSITION\n"
        "XEND\t\t0.000000A\nYEND\t\t0.000000A\nZRAPID\t\t0.000000I\n",
        "TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nYEND\t\t0.000000I\nZRAPID\t\t15.000000A\n",
        "TYPE\t\t4\t\tMILL\nXBEG\t\t0.000000A\nYBEG\t\t0.000000A\nZRAPID\t\t5.000000A\nZBEG\t\t5.000000A\n"}},
      {"a first rapid to Z0 alone goes down there", 103, 0, "G21\nG0 Z0\nG0 X5\n",
       {"TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nYEND\t\t0.000000I\nZRAPID\t\t0.000000A\n",
        "XEND\t\t5.000000A\n"}},
      {"a rapid to where the file has put the tool writes nothing", 103, 0, "G21\nG0 X0 Y0\nG0 X0\nG0 X5\n",
       {"XEND\t\t0.000000A\nYEND\t\t0.000000A\n", "BEGREC\t\t3\nEVENT\t\t2\nTYPE\t\t1\tPOSITION\nXEND\t\t5.000000A\n"}},
      // A HAAS rapid writes no record of its own: the stop after it writes where it left the tool, on an
      // axis the file has not set where the run started it.
      {"HAAS stop after a rapid to a Z alone", 104, 0, "O1\nG20 G0 Z1.\nM0\nG1 Z-.1 F5\n",
       {"TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nYEND\t\t0.000000I\nZRAPID\t\t25.400000A\n", "TYPE\t\t23\tPAUSE\n",
        "TYPE\t\t4\t\tMILL\n"}},
      {"HAAS one pause per M0", 104, 0, "O1\nG20 G0 X1 Y1\nM0\nG1 Z-.1 F5\nG1 X2\n",
       {"TYPE\t\t1\tPOSITION\n", "TYPE\t\t23\tPAUSE\n", "TYPE\t\t4\t\tMILL\n", "TYPE\t\t4\t\tMILL\n"}},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode, c.flag);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_TRUE(HasInOrder(Unix(run.output), c.expected)) << c.name;
  }
}

TEST(MillRecords, ARecordWrittenOverALongerOneLeavesNothingOfIt) {
  ConverterMachine machine;
  const std::string note(250, 'N');
  const auto run = machine.Run("%\nG20 G0 X1 Y1 (" + note + ")\nG1 Z-1 F10\n", 107);
  ASSERT_EQ(run.status, 0);
  const std::string text = Unix(run.output);
  EXPECT_EQ(text.find(note), std::string::npos);
  EXPECT_EQ(text.find("POSITION"), std::string::npos);
  const std::string tail = "COMMENT\tN0 \nENDREC\n--------------------------\nENDS\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(MillRecords, AProgramWithoutRecords) {
  struct Empty {
    int sourceCode;
    const char* text;
  };
  for (const Empty& c : {Empty{103, "--------------------------\r\nENDS\r\n"}, Empty{107, "--------------------------\r\nENDS\r\n"},
                         Empty{104, "--------------------------\r\nENDS\r\n"}, Empty{602, "USE_COMMENTS\t0\r\n"}}) {
    ConverterMachine machine;
    const auto run = machine.Run("", c.sourceCode);
    EXPECT_EQ(run.status, 0) << c.sourceCode;
    EXPECT_EQ(run.output, c.text) << c.sourceCode;
  }
}

TEST(MillRecords, LatheRecords) {
  const Case cases[] = {
      // Until the file sets an X or a Z the tool stands where the run starts, not at X0 Z0: a first rapid
      // to X0 Z0 goes there; a rapid to where the file has put the tool writes nothing.
      {"a first rapid to X0 Z0 is kept, the same rapid again writes nothing", 602, 0,
       "G20 G0 X0 Z0\nG0 X0 Z0\nG0 X1\n",
       {"SECTION\t\tEVENTS\n--------------------------\nBEGREC\t\t2\nEVENT\t\t1\nTYPE\t\t1\tPOSITION\n"
        "XEND\t\t0.000000A\nZEND\t\t0.000000A\n",
        "BEGREC\t\t3\nEVENT\t\t2\nTYPE\t\t1\tPOSITION\nXEND\t\t25.400000A\nZEND\t\t0.000000I\n"}},
      {"a first rapid to X0 after the file set a Z goes there", 602, 0, "G21 G0 Z5\nG0 X0\nG0 Z2\n",
       {"XEND\t\t0.000000I\nZEND\t\t5.000000A\n", "XEND\t\t0.000000A\nZEND\t\t0.000000I\n",
        "XEND\t\t0.000000I\nZEND\t\t2.000000A\n"}},
      {"a cut after a rapid to Z alone begins at the X where the run starts", 602, 0, "G21 G0 Z5\nG1 X10 Z-1 F.1\n",
       {"TYPE\t\t4\t\tTURN\nXBEG\t\t0.000000I\nZBEG\t\t5.000000A\nXEND\t\t10.000000A\nZEND\t\t-1.000000A\n"}},
      // A stop leaves the tool where it stands: on an axis the file has not set, where the run started it.
      {"a stop before the file sets X or Z", 602, 0, "G21\nM0\nG0 Z5\nM0\nG0 X10\nM0\n",
       {"TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nZEND\t\t0.000000I\n", "CONTINUE\t\t2\n",
        "TYPE\t\t1\tPOSITION\nXEND\t\t0.000000I\nZEND\t\t5.000000A\n", "CONTINUE\t\t2\n",
        "TYPE\t\t1\tPOSITION\nXEND\t\t10.000000A\nZEND\t\t5.000000A\n", "CONTINUE\t\t2\n"}},
      // A cycle line reads its lengths in the file's units, as the blocks do.
      {"a cycle line of a metric file", 602, 0, "G21\nG130 ZR2. ZE-10. T1 S500 NP2\n",
       {"ZRAPID\t\t2.000000\n", "ZEND\t\t-10.000000\n"}},
      {"a thread's shift-angle warning", 602, 0, "G20 G0 X1.1 Z.2\nG92 X.95 Z-1. F.0625 Q30000\n",
       {"COMMENT\tWARNING: shift angle=30.000000 degrees not supported\n", "MINOR_DIAMETER\t\t25.992360A\n"}},
      {"a stop ends the thread", 602, 0, "G20 G0 X1.1 Z.2\nG92 X.95 Z-1. F.0625\nM0\nX.93\n",
       {"TYPE\t\t30\tTHREAD\n", "PASSES\t\t1\n", "CONTINUE\t\t2\n", "TYPE\t\t30\tTHREAD\n", "PASSES\t\t1\n"}},
      {"a cycle line before the header", 602, 0, "G20\nG130 ZR.1 ZE-1. T1 SS300 S500 NP2\n",
       {"NAME\t\t.QEN\n", "TYPE\t\t2\tDRILL\n", "ZRAPID\t\t2.540000\n", "SURFACE_SPEED\t\t91.440000\n", "PECKS\t\t2\n"}},
      {"a tool with its offset (T0202) is the tool", 602, 0, "G20 T0202 G0 X1 Z1\n", {"TOOL\t\t2\n"}},
      {"a cycle line's tool with its offset", 602, 0, "G20\nG130 ZR.1 ZE-1. T0303 S500 NP2\n", {"TOOL\t\t3\n"}},
      // The tool and offset digits differ (tool 2, offset 3): each record names tool 2, never tool 3 or 203.
      {"a tool with another offset (T0203) on every kind of line", 602, 0,
       "G20 T0203 G0 X1 Z.1\nG1 Z-1 F.01\nG2 X1.5 Z-1.25 I.25 K0\nG0 X.5 Z.1\nG0 X0 Z.1\nG1 Z-.5\nG0 X1.1 Z.2\n"
       "G92 X.95 Z-1. F.0625\nG130 ZR.1 ZE-1. T0203 S500 NP2\n"
       "G137 XB1.0A ZB0.1 XE1.0 ZE-1.5 PI0.0625 SI0 A29.5 SP2 ST1 NP6 T0203 S800\n"
       "G138 XB1.0A ZB0.1 XE1.0 ZE-1.5 PI0.0625 SI0 A29.5 SP2 ST1 NP6 T0203 S800 XM.9\n",
       {"TYPE\t\t4\t\tTURN\n", "CHAMFER\t\t0.000000\nTOOL\t\t2\n", "TYPE\t\t5\t\tARC\n",
        "CHAMFER\t\t0.000000\nTOOL\t\t2\n", "TYPE\t\t1\tPOSITION\n", "ZEND\t\t2.540000A\nTOOL\t\t2\n",
        "TYPE\t\t2\t\tDRILL\n", "PECKS\t\t1\nTOOL\t\t2\n", "TYPE\t\t30\tTHREAD\n",
        "NUMSTARTS\t\t1\nTOOL\t\t2\n", "TYPE\t\t2\tDRILL\n", "ZEND\t\t-25.400000\nTOOL\t\t2\n",
        "TYPE\t\t30\tTHREAD\n", "PASSES\t\t6\nTOOL\t\t2\nRPM\t\t800.000000\nCOMMENT", "TYPE\t\t30\tTHREAD\n",
        "PASSES\t\t6\nTOOL\t\t2\nRPM\t\t800.000000\nMINOR_DIAMETER"}},
      {"a cycle line's words with blanks before their numbers", 602, 0, "G20\nG130 ZR .1 ZE -1.A T 3 S500 NP 2\n",
       {"ZRAPID\t\t2.540000\n", "ZEND\t\t-25.400000A\n", "TOOL\t\t3\n", "PECKS\t\t2\n"}},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode, c.flag);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_TRUE(HasInOrder(Unix(run.output), c.expected)) << c.name;
  }
}

}  // namespace
