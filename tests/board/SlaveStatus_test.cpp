/*
 * Tests how the slave object turns the board's shared block into status, and how it keeps the ring
 * of run events. A test plays the board by writing fields of the block, calls Poll, and then
 * checks the returned status, the state the slave keeps and the block fields that the poll has set
 * back to 0. Events pushed into the ring get an index; the board later names that index in
 * ServoIdxNow, and the poll looks up the event it belongs to. The last tests cover the text of the
 * hex dump and of the layout listing.
 */
#include "tests/support/SlaveFixture.h"

#include <string>

namespace {

class SlaveStatusTest : public SlaveFixture {
 protected:
  // Fills a new CSlaveStatus on each call, so a value that outlives a change in the block from one
  // poll to the next was kept by the slave, not by the status object.
  CSlaveStatus Poll() {
    CSlaveStatus status;
    slave.PollStatus(status);
    return status;
  }

  // Returns the ring index given to the event. The first one is 1, which leaves 0 free to mean no
  // entry.
  int PushEvent(int number, int type) {
    CRunEventData event;
    event.SetCell(CRunEventData::eEventNumber, number);
    event.SetCell(CRunEventData::eEventType, type);
    return slave.PushEventData(event);
  }
};

TEST_F(SlaveStatusTest, AnyNewFlagReadsAllThreeAxesAndWakesTheReadOut) {
  // The position is counts divided by 6400: 6400 gives 1, -12800 gives -2 and 3200 gives 0.5.
  block->XAbs = 6400;
  block->YAbs = -12800;
  block->ZAbs = 3200;
  block->YAbsNew = 1;
  Poll();
  double x, y, z, zTool;
  slave.GetCachedPosition(x, y, z, zTool);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, -2);
  EXPECT_DOUBLE_EQ(z, 0.5);
  EXPECT_EQ(block->XAbsNew, 0);
  EXPECT_EQ(block->YAbsNew, 0);
  EXPECT_EQ(block->ZAbsNew, 0);
  slave.WaitPosition(x, y, z);  // signalled once: returns at once
  EXPECT_DOUBLE_EQ(y, -2);

  block->XAbs = 0;
  Poll();
  slave.GetCachedPosition(x, y, z, zTool);
  EXPECT_DOUBLE_EQ(x, 1) << "without a New flag the counts are not read";
}

TEST_F(SlaveStatusTest, BoardNamesTheExecutingRingEntryModuloSixtyFour) {
  for (int i = 1; i <= 3; ++i) PushEvent(100 + i, 5);
  struct Case {
    int servoIdx;
    int eventNumber;
  };
  // The index is reduced modulo 64 for the lookup, while LastServoIdx keeps the number as
  // reported. 65 becomes 1 and so event 101; 64 becomes 0, which no event has, and is taken as
  // entry 1 too.
  for (const Case& c : {Case{2, 102}, Case{64, 101}, Case{65, 101}, Case{3, 103}}) {
    block->ServoIdxNow = static_cast<WORD>(c.servoIdx);
    const CSlaveStatus status = Poll();
    EXPECT_EQ(status.LastServoIdx, c.servoIdx);
    EXPECT_EQ(slave.GetExecutingEventNumber(), c.eventNumber) << c.servoIdx;
    EXPECT_EQ(block->ServoIdxNow, 0);
    // Clears the change mark after each case, so the EventChanged expected after the loop can only
    // come from index 4.
    slave.ClearExecutingEventChanged();
  }
  block->ServoIdxNow = 4;  // the write index: not filled yet
  const CSlaveStatus status = Poll();
  EXPECT_EQ(status.EventChanged, 1);
  EXPECT_EQ(slave.GetExecutingEventNumber(), 103);
}

TEST_F(SlaveStatusTest, SequenceAbortInfoAndSpindleFeedback) {
  block->SequenceNum = 17;
  CSlaveStatus status = Poll();
  EXPECT_EQ(status.BoardSequenceNumber, 17);
  EXPECT_EQ(status.BoardSequenceChanged, 1);
  EXPECT_EQ(block->SequenceNum, 0);

  block->MAbortFromServo = 5;
  block->AbortDumpReady = 1;
  block->InfoByte = 0x10;
  // 0xFE ends in the bits 110, and those three alone give the 6 expected below.
  block->SpindleFeedback = 0xFE;
  block->StopContinue = 1;
  status = Poll();
  EXPECT_EQ(status.Aborted, 1);
  // The text id is 8000 plus the abort code.
  EXPECT_EQ(slave.GetAbortTextId(), 8005);
  EXPECT_EQ(block->MAbortFromServo, 0);
  EXPECT_EQ(block->AbortDumpReady, 0);
  EXPECT_EQ(slave.GetAbortMonitor().LastCode, 5);
  EXPECT_EQ(status.Info, 0x10);
  EXPECT_EQ(status.SpindleFeedback, 6);
  EXPECT_EQ(status.SpindleFeedbackChanged, 1);
  EXPECT_EQ(status.ServoGo, 1);

  block->InfoByte = 0;
  status = Poll();
  EXPECT_EQ(status.Info, 0x10) << "kept until cleared";
  EXPECT_EQ(status.SpindleFeedbackChanged, 0);
  slave.ClearInfoByte();
  slave.ClearAbort();
  status = Poll();
  EXPECT_EQ(status.Info, 0);
  EXPECT_EQ(status.Aborted, 0);
  EXPECT_EQ(slave.GetAbortTextId(), 0);
}

TEST_F(SlaveStatusTest, RingReportsAnOverflowInsteadOfLosingEventsSilently) {
  CRunEventData event;
  EXPECT_FALSE(slave.PopEventData(event));
  EXPECT_EQ(PushEvent(1, 37), 1);
  ASSERT_TRUE(slave.PopEventData(event));
  EXPECT_EQ(event.Cells[CRunEventData::eRingIndex].Value, 1);
  EXPECT_EQ(event.Cells[CRunEventData::eRingIndex].Changed, 1);

  // The entry pushed before has been popped, so these 62 events take indexes 2 to 63. With index 0
  // unused and one entry kept free to tell a full ring from an empty one, 62 is all it can hold.
  for (int i = 0; i < 62; ++i) PushEvent(i, i == 0 ? 43 : 5);  // fills every free entry
  EXPECT_EQ(slave.GetRingOverflows(), 0);
  // The new event is stored and the oldest one gives way, which is why the message names type 43,
  // event 0, and the last event popped is 99.
  PushEvent(99, 5);
  EXPECT_EQ(slave.GetRingOverflows(), 1);
  EXPECT_EQ(host.lines.back(), "RUN EVENT RING OVERFLOW: event type 43 of event 0 lost.\n");
  int popped = 0;
  int last = -1;
  // The limit ends the loop should the ring never report itself empty.
  while (slave.PopEventData(event) && popped < 100) {
    ++popped;
    last = event.Cells[CRunEventData::eEventNumber].Value;
  }
  EXPECT_EQ(popped, 62);
  EXPECT_EQ(last, 99);

  EXPECT_EQ(slave.ResetEventRing(), 1);
  EXPECT_EQ(PushEvent(7, 5), 1);
}

// After a reset the ring starts again at 1: an index the board reported before must not hide the first
// entry of the new ring, and a command must not carry the index of an entry that was cleared.
TEST_F(SlaveStatusTest, AnEmptiedRingForgetsTheExecutingAndTheLatestIndex) {
  for (int i = 1; i <= 3; ++i) PushEvent(100 + i, 5);
  block->ServoIdxNow = 1;
  ASSERT_EQ(Poll().LastServoIdx, 1);
  slave.ResetEventRing();
  slave.ServoGo();
  EXPECT_EQ(block->ServoIndexLow, 0);
  block->Proceed = 0;
  EXPECT_EQ(Poll().LastServoIdx, 0);
  EXPECT_EQ(PushEvent(200, 5), 1);
  block->ServoIdxNow = 1;
  const CSlaveStatus status = Poll();
  EXPECT_EQ(status.LastServoIdx, 1);
  EXPECT_EQ(status.EventChanged, 1);
  EXPECT_EQ(slave.GetExecutingEventNumber(), 200);
}

TEST_F(SlaveStatusTest, FixtureAndStopEventsGoIntoTheRing) {
  slave.SelectFixtureG57();
  slave.ProgramStop("CHECK PART");
  CRunEventData event;
  ASSERT_TRUE(slave.PopEventData(event));
  EXPECT_EQ(event.Cells[CRunEventData::eEventType].Value, 22);
  ASSERT_TRUE(slave.PopEventData(event));
  EXPECT_EQ(event.Cells[CRunEventData::eEventType].Value, 37);
  EXPECT_STREQ(event.Name.GetText(), "CHECK PART");
  EXPECT_EQ(Names(), "M0 M1 M1 M1");
  // Two events were pushed, so the index is 2, even though both have been popped by now.
  EXPECT_EQ(block->ServoIndexLow, 2) << "commands carry the latest ring index";
}

TEST_F(SlaveStatusTest, AbortReportWaitsBrieflyForTheDumpAndCountsEvenWithoutLogging) {
  // Without the sleep hook nothing touches the block while the poll waits, so AbortDumpReady stays
  // 0 and the wait runs to its limit.
  clock.onSleep = nullptr;
  host.logging = false;
  block->MAbortFromServo = 9;
  Poll();
  EXPECT_EQ(clock.now, 11u) << "a board that never says its dump is ready delays the report 11 ms";
  EXPECT_TRUE(host.indented.empty());
  EXPECT_EQ(slave.GetAbortMonitor().ReportCount, 1);
  host.logging = true;
  // ClearAbort was not called in between, so this abort still belongs to the first episode.
  block->MAbortFromServo = 9;
  Poll();
  EXPECT_TRUE(host.indented.empty()) << "no report follows for the same episode";
}

TEST(DumpHexFormat, LinesOffsetsAndBars) {
  struct Case {
    const char* name;
    int size;
    int bytes;
    int base;
    const char* text;
  };
  // A row holds 16 bytes, with a bar after the first eight if more follow, whatever the word size.
  // Words are read low byte first: the bytes 00 01 02 03 print as 03020100. The base is added to
  // the row offset and shown in hexadecimal, 512 as 200.
  const Case cases[] = {
      {"eight bytes as words of 32 bits", 4, 8, 512, "\n200  00000000 00000000"},
      {"24 bytes", 1, 24, 0,
       "\n000  00 01 02 03 04 05 06 07 | 08 09 0A 0B 0C 0D 0E 0F\n010  10 11 12 13 14 15 16 17"},
      {"16-bit words", 2, 4, 0x20, "\n020  0100 0302"},
      {"a bar before the third 32-bit word", 4, 12, 0, "\n000  03020100 07060504 | 0B0A0908"},
  };
  BYTE data[32];
  for (int i = 0; i < 32; ++i) data[i] = static_cast<BYTE>(i);
  const BYTE zeros[8] = {};
  for (const Case& c : cases) {
    std::string text;
    // A base of 512 also selects the zero bytes, so a new case with that base would not dump the
    // counting pattern.
    DumpHex(text, c.base == 512 ? zeros : data, c.size, c.bytes, c.base);
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(SlaveStatusTest, LayoutListingLines) {
  slave.DumpSharedBlock();
  ASSERT_EQ(host.lines.size(), 184u);
  EXPECT_EQ(host.lines[0], "[0000]      [0000]     WORD VelocityOut\n");
  EXPECT_EQ(host.lines[1], "[0002]      [0002]     WORD  SyncUp\n");
  bool sawXEnd = false;
  for (const std::string& line : host.lines) {
    if (line.find("XEnd") != std::string::npos) {
      EXPECT_EQ(line, "[0284]      [011C]     DWORD XEnd \n");
      sawXEnd = true;
    }
  }
  // Without this the loop would pass if no line named XEnd.
  EXPECT_TRUE(sawXEnd);
}

}  // namespace
