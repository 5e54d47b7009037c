/*
 * Feeds short lathe programs, source code 601, through a whole conversion to code 100 and checks
 * the records that come out. QelMachine::Run writes the text to IN.TXT, converts it and returns
 * status and output; RecordWith then cuts one record out with line feeds only, so the expected
 * texts use \n. The checks look for a run of adjacent lines, so a key written in between fails
 * them as well as a wrong value.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/qel/QelRun.h"

namespace {

using qen::test::QelMachine;
using qen::test::RecordWith;

// What a lathe block becomes, where the block may give a value in one of two words.
TEST(KwtReader, EachBlockWritesTheWordItPrefers) {
  struct Case {
    const char* name;
    std::string block;
    std::string expected;  // the record's keys after its TYPE line
  };
  // Lengths and feeds are given in inches and expected in millimetres: X+1.0000A becomes 25.4,
  // F4.0 becomes 101.6 and SS500 becomes 500 * 0.3048 = 152.4. Where an expected text ends in
  // ENDREC it also proves that the losing word left no line, as with SS500 beside S200 or CF
  // beside CR. CT0 and a missing CT both give CONTINUE 2, while CT3 gives no CONTINUE line.
  const Case cases[] = {
      {"a spindle speed", "N1 G100 X+1.0000A Z+0.1000A CT0 T01 S200;",
       "XEND\t\t25.400000A\nZEND\t\t2.540000A\nTOOL\t\t1\nCONTINUE\t2\nRPM\t\t200.000000\nENDREC\n"},
      {"a surface speed", "N1 G100 X+1.0000A Z+0.1000A T01 SS500;",
       "TOOL\t\t1\nCONTINUE\t2\nSURFACE_SPEED\t\t152.400000\nENDREC\n"},
      {"both speeds", "N1 G100 X+1.0000A Z+0.1000A CT1 T01 S200 SS500;",
       "TOOL\t\t1\nCONTINUE\t1\nRPM\t\t200.000000\nENDREC\n"},
      {"a chain value the position does not know", "N1 G100 X+1.0000A Z+0.1000A CT3 T01;",
       "TOOL\t\t1\nENDREC\n"},
      {"a feed per minute before one per revolution", "N1 G101 XB+1.0000A T01 F4.0 RV0.0100 CR0.0100 CF0.0200;",
       "TOOL\t\t1\nCONRAD\t0.254000\nFEED_PER_MIN\t101.600000\nENDREC\n"},
      {"a feed per revolution and a chamfer", "N1 G101 XB+1.0000A T01 RV0.0100 CF0.0200;",
       "TOOL\t\t1\nCHAMFER\t0.508000\nFEED_PER_REV\t0.254000\nENDREC\n"},
      {"a repeat keeps its event numbers", "N1 G105 FE0003 LE0007 XO+0.0000I ZO-1.0000I RE002 T01;",
       "FIRSTEVENT\t3\nLASTEVENT\t7\nXOFFSET\t\t0.000000I\nYOFFSET\t\t-25.400000I\nNUMREPEATS\t2\n"},
      {"a thread on side 0", "N1 G137 XB+1.0000A PI+0.0625 SI0 A+29.50 NP06 SP01 ST01 T04;",
       "PITCH\t\t1.587500\nSIDE\t\t1\nANGLE\t\t29.500000\nPASSES\t\t6\nSPRING_PASSES\t1\nNUMSTARTS\t\t1\n"},
      {"a thread on side 1", "N1 G137 SI1 T04;", "SIDE\t\t2\n"},
  };
  for (const Case& c : cases) {
    QelMachine machine;
    const auto run = machine.Run("PN5 G20;\n" + c.block + "\n%\n", 601);
    ASSERT_EQ(run.status, 0) << c.name;
    // The line feed in the key keeps an event 10 or higher from being taken for event 1.
    const std::string record = RecordWith(run.output, "EVENT\t\t1\n");
    EXPECT_NE(record.find(c.expected), std::string::npos) << c.name << "\n" << record;
  }
}

// Only N1 carries AB2, so event 1 gets AUXBEG 2 and event 2 gets 0; AUXEND is written as 0 in both
// without a word for it.
TEST(KwtReader, AuxOutputsAreWrittenFromTheBlockThatFirstUsesThem) {
  QelMachine machine;
  const auto run = machine.Run("PN5 G21;\nN1 G200 X+1.00A T01 AB2;\nN2 G200 X+2.00A T01;\n", 601);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(RecordWith(run.output, "NAME").find("USE_AUX\t0\nEVENT_GROUP\t\t3\nENDREC"), std::string::npos);
  EXPECT_NE(RecordWith(run.output, "EVENT\t\t1\n").find("AUXBEG\t\t2\nAUXEND\t\t0\n"), std::string::npos);
  EXPECT_NE(RecordWith(run.output, "EVENT\t\t2\n").find("AUXBEG\t\t0\nAUXEND\t\t0\n"), std::string::npos);
}

// The G136 block holds no start point: XBEG 20 and ZBEG 1 come from XB and ZB of the N2 block,
// found past a line of blanks. That block must still become event 2.
TEST(KwtReader, ARoughingCycleStartsWhereItsOutlineBegins) {
  QelMachine machine;
  const auto run = machine.Run("PN5 G21;\nN1 G136 AP0 T01 FC+0.20 FT02 NP03 SS150 FS120 FV0.10;\n  \n"
                               "N2 G201 XB+20.00A ZB+1.00A XE+20.00A ZE-10.00A;\n",
                               601);
  ASSERT_EQ(run.status, 0);
  // The blank and line feed after CYCLE keep this search from stopping at a CYCLE TURN record.
  EXPECT_NE(RecordWith(run.output, "CYCLE \n")
                .find("TYPE\t\t28\t\tCYCLE \nAPPROACH\t\tX\nTOOL\t\t1\nFINCUT\t\t0.200000\nFINTOOL\t\t2\nPASSES\t\t3\n"
                      "SURFACE_SPEED\t\t150.000000\nFINSURFACE_SPEED\t\t120.000000\nFINFEED_PER_REV\t0.100000\n"
                      "XBEG\t\t20.000000A\nZBEG\t\t1.000000A\nENDREC\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(RecordWith(run.output, "CYCLE TURN").find("EVENT\t\t2\n"), std::string::npos)
      << "the outline's first element is read again as an event of its own";
}

}  // namespace
