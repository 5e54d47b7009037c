// The control's own block export read back by QENQEL: the events that come back are the events that
// went out, record for record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "tests/events/LanguageTexts.h"
#include "tests/tools/qel/QelRun.h"

namespace {

using qen::test::FileBytes;
using qen::test::QelMachine;

class BlockRoundTrip : public ::testing::Test {
 protected:
  BlockRoundTrip() {
    SysStat& status = GetSysStat();
    status.SetMetric();
    status.GetToolTable().ClearAll();
    for (int n = 1; n <= 6; ++n) {
      CToolRecord& tool = status.GetToolTable().GetTool(n);
      tool.SetNumber(n);
      tool.SetDiameter(2.0 * n);
      tool.SetType(1);
    }
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SelectProgram(0);
    Program().Reset("0");
  }
  ~BlockRoundTrip() override {
    Program().Reset("0");
    MachineMode = 1;
    GetSysStat().SetProductModel(ProductModel());
  }

  static CProgramDoc& Program() { return GetProgramDoc(0); }

  // The block file converted by QENQEL and loaded as the current program; the program text.
  std::string ConvertAndLoad(const std::string& blocks, int sourceCode) {
    const auto run = machine.Run(blocks, QelMachine::Request(sourceCode, 100, "1234.QEN"));
    EXPECT_EQ(run.status, 0);
    Program().Reset("0");
    CProgramStream stream(1);
    EXPECT_TRUE(Program().SerializeProgram(stream, "C:\\QEN\\1234.QEN")) << run.output;
    return run.output;
  }
  // The current program exported in the older block format.
  std::string Export(int mode) {
    CProgramStream stream(0);
    stream.SetMode(mode);
    EXPECT_TRUE(Program().SerializeProgram(stream, "C:\\QEN\\1234.KWB"));
    return FileBytes(machine.File("1234.KWB"));
  }
  // Every event's record as the program text holds it.
  static std::vector<std::string> Records() {
    std::vector<std::string> records;
    EventList& events = Program().events;
    for (int i = 0; i < events.Count(); ++i) {
      CEvent* event = events.SeekTo(i) ? events.Current<CEvent>() : nullptr;
      if (event == nullptr) continue;
      CProgramStream stream(0);
      event->WriteRecord(stream);
      // The record without its EVENT line: the number is the document's count, not the event's.
      const std::string record = stream.GetText();
      records.push_back(record.substr(record.find('\n') + 1));
    }
    return records;
  }

  // Out as blocks, back through QENQEL: the same records, and the same blocks when exported again.
  void ExpectTheSameEventsBack(const std::string& start, int sourceCode, int mode) {
    ConvertAndLoad(start, sourceCode);
    const std::vector<std::string> first = Records();
    ASSERT_FALSE(first.empty());
    const std::string blocks = Export(mode);
    ConvertAndLoad(blocks, sourceCode);
    const std::vector<std::string> second = Records();
    ASSERT_EQ(second.size(), first.size()) << blocks;
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]) << "event " << i + 1;
    EXPECT_EQ(Export(mode), blocks);
  }

  static void UseLathe() {
    ProductModel lathe;
    lathe.productId = 4;
    lathe.edition = 3;
    lathe.machineKind = 2;
    lathe.spindleControl = true;
    GetSysStat().SetProductModel(lathe);
    MachineMode = 3;
  }

  ScopedLanguageTexts texts;
  QelMachine machine;
};

TEST_F(BlockRoundTrip, MillEventsComeBackAsTheyWentOut) {
  ExpectTheSameEventsBack(
      "PN1234 G21;\n"
      "N1 G100 X+10.00A Y+10.00A ZR+2.00A D2.00 S1000 T01;\n"
      "N2 G101 XB+10.00A YB+10.00A ZR+2.00A ZB-1.00A XE+60.00A YE+10.00A ZE-1.00A TC0 F300.0 FZ100.0 D2.00 "
      "CR0.00 S1000 T01;\n"
      "N3 G102 XB+60.00A YB+10.00A ZR+2.00A ZB-1.00A XE+70.00A YE+20.00A ZE-1.00A XC+60.00A YC+20.00A ZC-1.00A "
      "TC0 F300.0 FZ100.0 D2.00 CR0.00 S1000 T01;\n"
      "N4 G116 X+30.00A Y+30.00A ZR+2.00A ZE-3.00A NP02 FZ100.0 DB1 D4.00 DW0.5 S1200 T02;\n"
      "N5 G104 XC+25.40A YC+0.00A ZR+2.00A Z-5.00A HL06 DB1 FZ80.0 R10.00 A400.000 NP03 D6.00 DW0.0 S500 T03;\n"
      "N6 G106 XB+0.00A YB+0.00A XD+50.00A YD+30.00A ZR+2.00A ZE-10.00A DR1 NP02 TC2 FC+0.50 F300.0 FZ100.0 "
      "FF200.0 CR2.00 D8.00 S800 T04;\n"
      "N7 G108 XC+10.00A YC-5.00A ZR+2.00A ZE-6.00A R20.00 DR1 NP03 FC+0.20 F300.0 FZ100.0 FF200.0 D8.00 S800 T04;\n"
      "N8 G140 TC1 NP02 FZ100.0 F300.0 FC+0.20 FF200.0 D8.00 S800 T04;\n"
      "N9 G201 XB+0.00A YB+0.00A ZR+2.00A ZE-4.00A XE+40.00A YE+0.00A CR0.00;\n"
      "N10 G202 XE+40.00A YE+20.00A XC+40.00A YC+10.00A CR0.00;\n"
      "N11 G201 XE+0.00A YE+0.00A CR0.00;\n"
      "N12 G119 XC+50.00A YC+20.00A ZR+5.00A ZB+0.00A ZE-6.00A R10.00 A45.000 NR+1.5000 DR1 TC0 FZ100.0 F200.0 "
      "D12.00 S1000 T06;\n"
      "N13 G105 FE0002 LE0003 XO+100.00I YO+0.00I ZO+0.00I ZF+0.00I RE002 T01;\n"
      "N14 G120\n"
      "%\n",
      102, CProgramStream::eMillBlocks);
}

TEST_F(BlockRoundTrip, LatheEventsComeBackAsTheyWentOut) {
  UseLathe();
  ExpectTheSameEventsBack(
      "PN1234 G21;\n"
      "N1 G100 X+40.00A Z+2.00A CT0 T01 S800;\n"
      "N2 G101 XB+40.00A ZB+0.00A XE+38.00A ZE-10.00A TC1 T01 S800 F100.0 CR0.50;\n"
      "N3 G102 XB+38.00A ZB-10.00A XE+38.00A ZE-20.00A R+10.00 TC0 T01 SS150 RV0.2000 CF0.50;\n"
      "N4 G137 XB+20.00A ZB+0.00A XE+20.00A ZE-30.00A PI+1.50 NP03 SP00 A+29.50 SI1 ST01 T02 S400;\n"
      "N5 G130 ZB+2.00A ZE-30.00A NP03 T03 S800 RV0.1500;\n"
      "N6 G134 X+40.00A ZB+2.00A ZE-30.00A T04 S800 RV0.1500;\n"
      "N7 G105 FE0002 LE0003 XO+0.00I ZO-20.00I RE002 T01;\n"
      "%\n",
      601, CProgramStream::eLatheBlocks);
}

// The roughing cycle goes out as its G136 line followed by the lines of its outline (cycle turns, a
// cycle arc) and the cycle position that closes it, and comes back as the same group.
TEST_F(BlockRoundTrip, TheRoughingCycleComesBackWithItsOutline) {
  UseLathe();
  ExpectTheSameEventsBack(
      "PN1234 G21;\n"
      "N1 G100 X+40.00A Z+2.00A CT0 T01 S800;\n"
      "N2 G136 SI0 NP03 AP1 T01 FC+0.50 FT02 S800 RV0.2500 FR1000 FV0.1000;\n"
      "N3 G201 XB+20.00A ZB+0.00A XE+20.00A ZE-10.00A TC1 T01 S800 RV0.2500 CF0.00;\n"
      "N4 G202 XB+20.00A ZB-10.00A XE+30.00A ZE-15.00A R+5.00 TC1 T01 S800 RV0.2500 CF0.00;\n"
      "N5 G201 XB+30.00A ZB-15.00A XE+40.00A ZE-15.00A TC1 T01 S800 RV0.2500 CF0.00;\n"
      "N6 G200 X+40.00A Z+2.00A CT0 T01 S800;\n"
      "%\n",
      601, CProgramStream::eLatheBlocks);
  const std::string blocks = Export(CProgramStream::eLatheBlocks);
  for (const char* code : {" G136 ", " G201 ", " G202 ", " G200 "})
    EXPECT_NE(blocks.find(code), std::string::npos) << code << " in\n" << blocks;
}

}  // namespace
