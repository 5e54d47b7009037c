/*
 * Checks how a request finds its converter, at three depths. MakeQelConverter is asked directly
 * which pairs of codes it serves, RunQelConvert is given whole command lines that must fail with a
 * status and a text, and StartConverterAndWait starts the real programs and hands back their exit
 * status. The later tests use real files in the machine's folder, so what is left on disk counts
 * as much as the status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/qel/QelRun.h"
#include "tools/convert/ConvertLauncher.h"

namespace {

using qen::test::FileBytes;
using qen::test::QelMachine;

TEST(QelConvert, EachPairOfCodesHasItsConverterOrNone) {
  struct Case {
    int source;
    int target;
    bool served;
  };
  // Direction matters: 102 to 101 is served but 101 to 102 is not, and a code is not converted to
  // itself.
  const Case cases[] = {
      {100, 103, true},  {100, 108, true},  {100, 605, true},  {100, 101, false}, {100, 102, false},
      {100, 601, false}, {100, 100, false}, {101, 100, true},  {101, 103, true},  {102, 100, true},
      {102, 101, true},  {102, 103, false}, {601, 100, true},  {601, 605, true},  {103, 100, false},
      {105, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeQelConverter(QelMachine::Request(c.source, c.target)) != nullptr, c.served)
        << c.source << " to " << c.target;
}

TEST(QelConvert, RequestsWithoutAConversionTouchNoFile) {
  struct Case {
    const char* commandLine;
    int status;
    const char* error;
  };
  // The third request has five fields, its second code being left out. The pair 101 to 103 does
  // have a converter, so that refusal comes from the converter itself, with status 1 instead of 2.
  const Case cases[] = {
      {"QENQEL C:\\QEN\\IN.TXT, 100, C:\\QEN\\OUT.QEN, 101, 0, 0", 2, "no conversion from code 100 to code 101"},
      {"QENQEL C:\\QEN\\IN.TXT, 100, C:\\QEN\\OUT.QEN, 601, 0, 0", 2, "no conversion from code 100 to code 601"},
      {"QENQEL C:\\QEN\\IN.TXT, 102, C:\\QEN\\OUT.QEN, 0, 0", 2, "the request does not hold six fields"},
      {"QENQEL C:\\QEN\\IN.TXT, 101, C:\\QEN\\OUT.QEN, 103, 0, 0", 1,
       "the converter does not read this source code"},
      {"QENQEL C:\\QEN\\NONE.TXT, 601, C:\\QEN\\OUT.QEN, 100, 0, 0", 2,
       "the input file cannot be read or holds no program"},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    std::ofstream(machine.File("IN.TXT")) << "PN1 G21;\n";
    // Old content in the output shows a refused request neither truncates nor deletes it.
    std::ofstream(machine.File("OUT.QEN")) << "kept";
    std::string error;
    EXPECT_EQ(RunQelConvert(c.commandLine, error), c.status) << c.commandLine;
    EXPECT_EQ(error, c.error) << c.commandLine;
    EXPECT_EQ(FileBytes(machine.File("OUT.QEN")), "kept") << c.commandLine;
  }
}

// Target 605 still yields event records, not G-code, when the source is 601.
TEST(QelConvert, ALatheFileIsReadWhateverTheTarget) {
  QelMachine machine;
  const auto run = machine.Run("PN1 G21;\nN1 G100 X+1.00A T01;\n", QelMachine::Request(601, 605));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("EVENT_GROUP\t\t3\r\n"), std::string::npos);
}

// The launcher and QENQEL as the import and export start them: real programs, real files.
TEST(QelConvert, TheLauncherRunsQenQelAndPassesItsStatusOn) {
  QelMachine machine;
  std::ofstream(machine.File("IN.KWB"), std::ios::binary) << "PN9 G21;\r\nN1 G100 X+1.00A Y+2.00A T01;\r\n%\r\n";
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.KWB, 102, C:\\QEN\\OUT.QEN, 100, 0, 0"), 0);
  EXPECT_NE(FileBytes(machine.File("OUT.QEN")).find("NAME\t\t9.QEN\r\n"), std::string::npos);
  // The output name matches PN9 and the block has no word to drop, so the file comes out byte for
  // byte.
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.KWB, 102, C:\\QEN\\9.KWA, 101, 0, 0"), 0);
  EXPECT_EQ(FileBytes(machine.File("9.KWA")), "PN9 G21;\r\nN1 G100 X+1.00A Y+2.00A T01;\r\n%\r\n");

  // The export's G-code listing to CAM G-code for the mill and for the lathe.
  std::ofstream(machine.File("LISTING.NC"), std::ios::binary) << "G0 X1 Y2 Z3\r\n";
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\LISTING.NC, 100, C:\\QEN\\MILL.NC, 103, 0, 0"), 0);
  EXPECT_EQ(FileBytes(machine.File("MILL.NC")), "%\r\nG0 X1 Y2 Z3\r\n%\r\n");
  // For the lathe X1 is doubled to 2.000000, Y2 becomes Z2 and the listing's own Z3 is dropped.
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\LISTING.NC, 100, C:\\QEN\\LATHE.NC, 605, 0, 0"), 0);
  EXPECT_EQ(FileBytes(machine.File("LATHE.NC")), "%\r\nG0 X2.000000 Z2 \r\n%\r\n");

  // N1 without a code ends in status 12. The output has a name of its own because OUT.QEN already
  // exists from the first run.
  std::ofstream(machine.File("IN.KWT"), std::ios::binary) << "PN9 G21;\r\nN1\r\n";
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.KWT, 601, C:\\QEN\\LATHE.QEN, 100, 0, 0"), 12);
  EXPECT_FALSE(std::filesystem::exists(machine.File("LATHE.QEN")));
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.KWB, 100, C:\\QEN\\OUT.KWB, 102, 0, 0"), 2);
}

}  // namespace
