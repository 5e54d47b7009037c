/*
 * Checks the conversions that turn text into text: the KWA rewriter and the CAM writers for mill
 * and lathe. RewriteLine and LatheLine are tested alone on single lines, then whole runs show what
 * is added around the lines: the header, the percent lines and the CR LF ends. The last tests
 * cover the statuses for refused codes, a missing input and an output that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/qel/QelRun.h"
#include "tools/qel/CamWriters.h"
#include "tools/qel/KwaRewriter.h"

namespace {

using qen::test::QelMachine;

TEST(KwaRewriter, WordsOfZAndOfDrillingLeaveTheLine) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // A dropped word goes with its value, while the semicolon and line feed stay and runs of blanks
  // shrink to one. FZ5.0 goes whole, but of XZ+1.0 the X remains.
  const Case cases[] = {
      {"N3 G101 XB+1.0000A YB+2.0000A ZR+0.1000A ZB+0.0000A XE+3.0000A YE+2.0000A ZE-0.2500A TC0 F10.0 FZ5.0 "
       "D0.2500 CR0.0000 S1000 T01;\n",
       "N3 G101 XB+1.0000A YB+2.0000A XE+3.0000A YE+2.0000A TC0 F10.0 D0.2500 CR0.0000 S1000 T01;\n"},
      {"G131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n",
       "G131 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n"},
      {"N5 G116 X+1.0000A NP03 DB1 DW0.5;\n", "N5 G116 X+1.0000A ;\n"},
      {"N6 G119 XC+1.0000A NR+1.5000 DR1;\n", "N6 G119 XC+1.0000A DR1;\n"},
      {"N7 G101 XZ+1.0 YB+1.0;\n", "N7 G101 X YB+1.0;\n"},
      {"N8  G100   X+1.0A  Z+2.0A\n", "N8 G100 X+1.0A \n"},
      {"\n", "\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RewriteLine(c.line), c.expected) << c.line;
}

TEST(KwaRewriter, TheHeaderLineNamesTheOutputFile) {
  struct Case {
    const char* first;
    const char* expected;
  };
  // The number comes from the output name 12345.kwa, the unit from the input's first line; a first
  // line without a unit, such as %, gives G20.
  const Case cases[] = {{"PN77 G21;", "PN12345 G21;\r\n"}, {"PN77 G20;", "PN12345 G20;\r\n"}, {"%", "PN12345 G20;\r\n"}};
  for (const Case& c : cases) {
    QelMachine machine;
    const auto run = machine.Run(std::string(c.first) + "\n\nN1 G100 X+1.0000A ZR+0.1000A;\n",
                                 QelMachine::Request(102, 101, "12345.kwa"));
    ASSERT_EQ(run.status, 0) << c.first;
    EXPECT_EQ(run.output, std::string(c.expected) + "\r\nN1 G100 X+1.0000A ;\r\n") << c.first;
  }
}

TEST(CamLatheWriter, GLinesTakeTheLathesAxes) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // X is doubled and written with six decimals, Y becomes Z and J becomes K, while the listing's
  // own Z and K words are dropped. Only lines that begin with G are changed, so N10 G1 X1 stays as
  // it is. Text in brackets is treated like words: Y turns into Z and ZONE) is dropped.
  const Case cases[] = {
      {"G1 X1.25 Y-3.5 Z0.1 F0.2", "G1 X2.500000 Z-3.5 F0.2"},
      {"G2 X2 Y-1 K0 I0 J-0.5", "G2 X4.000000 Z-1 I0 K-0.5"},
      {"G2 X2 Y-1 I0 J-0.5 K0", "G2 X4.000000 Z-1 I0 K-0.5 "},
      {"G0 Y1 X3", "G0 Z1 X6.000000 "},
      {"G0 Y-2.5", "G0 Z-2.5"},
      {"N10 G1 X1", "N10 G1 X1"},
      {"M30", "M30"},
      {"G1 X1 (CUT Y ZONE) F2", "G1 X2.000000 (CUT Z F2"},
  };
  for (const Case& c : cases) EXPECT_EQ(CCamLatheWriter::LatheLine(c.line), c.expected) << c.line;
}

TEST(CamWriters, TheMillListingStandsBetweenTwoPercentLines) {
  QelMachine machine;
  // The empty line is dropped, the line of two blanks adds its blanks but no line end, and the
  // last line gets an end it lacked.
  const auto run = machine.Run("G0 X1\n\nG1 Y2\n  \nM30", QelMachine::Request(100, 103, "OUT.NC"));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "%\r\nG0 X1\r\nG1 Y2\r\n  M30\r\n%\r\n");
  // A line is read 199 characters at a time.
  const std::string longLine(250, 'X');
  // 250 characters come out as lines of 199 and 51.
  const auto split = machine.Run(longLine + "\n", QelMachine::Request(100, 108, "OUT.NC"));
  EXPECT_EQ(split.output, "%\r\n" + longLine.substr(0, 199) + "\r\n" + longLine.substr(199) + "\r\n%\r\n");
}

// The pairs the writers refuse, met before anything is written.
TEST(CamWriters, CodesTheWritersRefuseLeaveNoFile) {
  struct Case {
    const char* name;
    bool lathe;
    int sourceCode;
    int targetCode;
    bool inputThere;
    int status;
  };
  // Each row has one thing wrong, so the status names its cause: 1 for the source code, 5 for the
  // target code, 2 for a missing input.
  const Case cases[] = {
      {"a mill writer given a KWA source", false, 101, 103, true, 1},
      {"a mill writer given the lathe target", false, 100, 605, true, 5},
      {"a lathe writer given a mill target", true, 100, 103, true, 5},
      {"a lathe writer given a KWB source", true, 102, 605, true, 1},
      {"a missing listing", true, 100, 605, false, 2},
      {"a missing listing for the mill", false, 100, 108, false, 2},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    if (c.inputThere) std::ofstream(machine.File("IN.TXT")) << "G0 X1\n";
    const ConvertRequest request = QelMachine::Request(c.sourceCode, c.targetCode, "OUT.NC");
    std::unique_ptr<CQelConverter> writer;
    // The writers are built directly because MakeQelConverter would choose one by the codes and
    // these mismatches could not be set up.
    if (c.lathe) writer = std::make_unique<CCamLatheWriter>(request);
    else writer = std::make_unique<CCamMillWriter>(request);
    EXPECT_EQ(writer->RunConversion(nullptr), c.status) << c.name;
    EXPECT_FALSE(std::filesystem::exists(machine.File("OUT.NC"))) << c.name;
  }
}

TEST(CamWriters, AnOutputThatCannotBeWrittenIsStatusSix) {
  QelMachine machine;
  std::ofstream(machine.File("IN.TXT")) << "G0 X1\n";
  // Input and codes are valid, so only the absent folder can fail. QelMachine::Run is not used,
  // since it takes the output's name by cutting seven characters, the length of C:\QEN\, off the
  // path.
  ConvertRequest request = QelMachine::Request(100, 103);
  request.outputPath = "C:\\NO SUCH FOLDER\\OUT.NC";
  EXPECT_EQ(MakeQelConverter(request)->RunConversion(nullptr), 6);
}

}  // namespace
