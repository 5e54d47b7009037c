/*
 * Drives the I/O check program's board object against a simulated shared memory window, with the
 * test playing the board's side by writing into the block. Most tests attach a window, let Detect
 * answer the handshake, then call one operation and look at the block and at the recorded
 * messages. Detect has to come first, because without a board found the other calls do nothing.
 * Time comes from a test clock whose sleep hook lets the board react while the servo waits, so
 * long timeouts need no real waiting. The fault tests use the program's shared board object
 * instead of the fixture's own.
 */
#include "tools/checkio/IsaServo.h"

#include "tests/support/SlaveFixture.h"
#include "tests/tools/checkio/CheckBoard.h"
#include "tools/checkio/CheckIOProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

class IsaServoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    servo.SetClock(clock);
    servo.SetNotices(notices);
  }

  // The order counts: the board sets up the simulated hardware before the servo is constructed,
  // and since members are destroyed in reverse, the servo goes before the clock and notices it was
  // given.
  SimulatedBoard board{"checkio-board"};
  TestClock clock;
  RecordingNotices notices;
  CISA_Servo servo;
};

// A board's sync word before Detect, an optional change while it waits, and what must come out. A
// syncAfterOneSecond of 0 means that the word never changes.
struct DetectCase {
  const char* name;
  DWORD address;  // 0: no board anywhere
  WORD sync;
  WORD syncAfterOneSecond;
  int result;
  int message;  // 0: none
  WORD syncAfter;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base next
// to the fixture's.
class DetectTest : public IsaServoTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTest, FindsTheBoardAndAnswersItsHandshake) {
  const DetectCase& c = GetParam();
  SlaveSharedBlock* block = c.address ? board.Attach(c.address, c.sync) : nullptr;
  // Plays a board that becomes ready late: the word changes when Detect first sleeps, not before.
  if (block && c.syncAfterOneSecond) clock.onSleep = [&] { block->SyncUp = c.syncAfterOneSecond; };
  EXPECT_EQ(servo.Detect(), c.result);
  if (c.message) {
    EXPECT_EQ(notices.shown, (std::vector<RecordingNotices::Shown>{{2, c.message}}));
  } else {
    EXPECT_TRUE(notices.shown.empty());
  }
  if (block) {
    EXPECT_EQ(servo.GetBase(), c.address);
    EXPECT_EQ(block->SyncUp, c.syncAfter);
  }
  // A result of 4 still counts as present. Only -1, no board at either address, does not.
  EXPECT_EQ(servo.IsPresent(), c.result != -1);
}

// In the case without a handshake the sync word must stay as it was: the answer is written only to
// a board that showed the ready word.
INSTANTIATE_TEST_SUITE_P(
    Boards, DetectTest,
    ::testing::Values(DetectCase{"ReadyAtFirstAddress", 0xD0000, kSyncReadyWord, 0, 0, 0, kSyncAnswerWord},
                      DetectCase{"ReadyAtSecondAddress", 0xB0000, kSyncReadyWord, 0, 0, 0, kSyncAnswerWord},
                      DetectCase{"ReadyWithinTheSecond", 0xD0000, kSyncRunWord, kSyncReadyWord, 0, 0, kSyncAnswerWord},
                      DetectCase{"PresentButNoHandshake", 0xD0000, kSyncFourthWord, 0, 4, eTextNoHandshake,
                                 kSyncFourthWord},
                      DetectCase{"NoBoard", 0, 0, 0, -1, eTextNoBoard, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The window exists, but its sync word 0x1234 is none that Detect accepts, so memory alone does
// not make a board. Afterwards SendCommand reports 4, and the outputs read 0 even after 0xFF was
// set.
TEST_F(IsaServoTest, NoBoardLeavesEveryAccessHarmless) {
  board.Attach(0xD0000, 0x1234);
  ASSERT_EQ(servo.Detect(), -1);
  EXPECT_EQ(servo.GetBlock(), nullptr);
  EXPECT_EQ(servo.ReadFault(), 0);
  EXPECT_EQ(servo.SendCommand('Q', 20), 4);
  servo.SetOutputs(0xFF);
  servo.SendS31(5000);
  EXPECT_EQ(servo.GetOutputs(), 0);
}

TEST_F(IsaServoTest, CommandTheBoardNeverTakesTimesOutAfterTenSecondsWithoutTouchingTheMailbox) {
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  // Proceed at 1 stands for an earlier command the board has not taken. It stays so because no
  // sleep hook clears it.
  block->Proceed = 1;
  block->CommandGroup = 'G';
  block->CommandNumber = 1;
  EXPECT_EQ(servo.SendCommand('Q', 20), 4);
  EXPECT_GT(clock.now, 10000u);
  // The wait must pass 10000 ms on the test clock but may overrun by no more than 20 ms.
  EXPECT_LE(clock.now, 10020u);
  EXPECT_EQ(block->CommandGroup, 'G');
  EXPECT_EQ(block->CommandNumber, 1);
}

// Checks two commands in a row: the first leaves its parameters in the block for the board, the
// second borrows the feed field and must give it back.
TEST_F(IsaServoTest, CommandsFillTheMailboxWithTheirParameters) {
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  servo.SendO19Typed(500, 3);
  EXPECT_EQ(block->Proceed, 1);
  EXPECT_EQ(block->CommandGroup, 'O');
  EXPECT_EQ(block->CommandNumber, 19);
  EXPECT_EQ(block->SpindleSpeed, 500);
  EXPECT_EQ(block->SpindleSpeedType, 3);
  // The board takes it; the next command waits for that.
  block->Proceed = 0;
  block->FeedRate = 77;
  // Takes the command whenever SendG4 sleeps. Without it Proceed would stay 1 and the wait for the
  // board would run into its timeout.
  clock.onSleep = [block] { block->Proceed = 0; };
  servo.SendG4(1);
  EXPECT_EQ(block->CommandGroup, 'G');
  EXPECT_EQ(block->CommandNumber, 4);
  EXPECT_EQ(block->FeedRate, 77) << "the dwell's feed is the board's only while it takes the command";
}

TEST_F(IsaServoTest, FrequencyReferenceIsWrittenAndLogged) {
  board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  servo.SetFrequency(204);
  EXPECT_EQ(servo.GetFrequency(), 204);
  const BYTE* bytes = board.Bytes();
  // The reference is a 16-bit word with the low byte first. The shift binds tighter than the OR,
  // so the high byte is moved up before the two are joined.
  EXPECT_EQ(bytes[CheckIOBlock::kFrequencyReference] | bytes[CheckIOBlock::kFrequencyReference + 1] << 8, 204);
}

TEST_F(IsaServoTest, EepromImageIsLoadedIntoTheBoard) {
  qen::test::MachineRoot machine("checkio-eeprom");
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  // The product code picks the file, here QENEEPROM_7.BIN, and REEEP at 1 is the board's request
  // for it. After a successful load REEEP reads 255.
  block->ProductCode = 7;
  block->REEEP = 1;
  block->MXRPMSAVE = 3000;
  std::string image(kEepromImageSize, '\0');
  // Bytes 1, 2, 3 and so on differ from their neighbours, so an image copied to a shifted place
  // would not match.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i + 1);
  std::ofstream(machine.QenFolder() / "QENEEPROM_7.BIN", std::ios::binary) << image;
  ASSERT_TRUE(servo.IsEepromRequested());
  servo.LoadEeprom("C:/QEN/");
  EXPECT_EQ(std::memcmp(board.Bytes() + kEepromImageOffset, image.data(), 104), 0);
  EXPECT_EQ(block->MXRPMSAVE, 0);
  EXPECT_EQ(block->REEEP, 255);
  EXPECT_TRUE(notices.shown.empty());
}

// Calls LoadEeprom twice, first with no file and then with one of five bytes. Each gives its own
// message of kind 1.
TEST_F(IsaServoTest, MissingOrShortEepromImageIsReportedAndTheBoardKeepsItsImage) {
  qen::test::MachineRoot machine("checkio-eeprom");
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  block->ProductCode = 7;
  block->REEEP = 1;
  // The board restarts its handshake while the program waits after the missing file.
  clock.onSleep = [block] {
    // Only a cleared word is replaced, so an answer the servo has already written is not
    // overwritten by a later sleep.
    if (block->SyncUp == 0) block->SyncUp = kSyncReadyWord;
  };
  servo.LoadEeprom("C:/QEN/");
  EXPECT_EQ(notices.shown, (std::vector<RecordingNotices::Shown>{{1, eTextEepromOpenFailed}}));
  EXPECT_EQ(block->SyncUp, kSyncAnswerWord) << "the handshake is done again";
  notices.shown.clear();
  // A known byte at the start of the image area shows whether the short file was copied in part.
  // It must survive, and REEEP stays 1, so the request remains open.
  board.Bytes()[kEepromImageOffset] = 0x5A;
  std::ofstream(machine.QenFolder() / "QENEEPROM_7.BIN", std::ios::binary) << "short";
  servo.LoadEeprom("C:/QEN/");
  EXPECT_EQ(notices.shown, (std::vector<RecordingNotices::Shown>{{1, eTextEepromReadFailed}}));
  EXPECT_EQ(board.Bytes()[kEepromImageOffset], 0x5A);
  EXPECT_EQ(block->REEEP, 1);
}

struct FaultCase {
  const char* name;
  BYTE fault;
  bool stopsAndResets;
};

class ServoFaultTest : public IsaServoTest, public ::testing::WithParamInterface<FaultCase> {};

// Detects the board twice, through the fixture's servo and then the program's object, and lets
// PollServoFault handle one fault code. Every fault is shown and cleared, but only some also send
// the reset.
TEST_P(ServoFaultTest, FaultIsShownThenCleared) {
  const FaultCase& c = GetParam();
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  ASSERT_EQ(servo.Detect(), 0);
  // PollServoFault works on the program's board object.
  CISA_Servo& program = GetIsaServo();
  // The program's object is shared by the tests in this process, so it is given this test's clock
  // and notices before it is used.
  program.SetClock(clock);
  program.SetNotices(notices);
  ASSERT_EQ(program.Detect(), 4) << "the handshake was answered already";
  block->MAbortFromServo = c.fault;
  block->StopContinue = 1;
  PollServoFault();
  // Only the last message is compared, because the second Detect has already recorded that there
  // was no handshake. The text number is 8000 plus the fault, so 8015 for fault 15.
  EXPECT_EQ(notices.shown.back(), (RecordingNotices::Shown{2, 8000 + c.fault}));
  EXPECT_EQ(block->MAbortFromServo, 0);
  EXPECT_EQ(FaultShown(), 0);
  if (c.stopsAndResets) {
    // Nothing here plays the board, so the reset command Q20 is still waiting in the mailbox and
    // can be read back.
    EXPECT_EQ(block->Proceed, 1);
    EXPECT_EQ(block->CommandGroup, 'Q');
    EXPECT_EQ(block->CommandNumber, 20);
    EXPECT_EQ(block->StopContinue, 1) << "continued after the reset";
  } else {
    EXPECT_EQ(block->Proceed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ServoFaultTest,
                         ::testing::Values(FaultCase{"EmergencyStop", 15, true}, FaultCase{"XLimit", 12, false},
                                           FaultCase{"UnknownFault", 43, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here only the program's object detects, so it finds the ready word itself and returns 0 without
// a message.
TEST_F(IsaServoTest, NoFaultShowsNothing) {
  board.Attach(0xD0000, kSyncReadyWord);
  CISA_Servo& program = GetIsaServo();
  program.SetClock(clock);
  program.SetNotices(notices);
  ASSERT_EQ(program.Detect(), 0);
  PollServoFault();
  EXPECT_TRUE(notices.shown.empty());
}

}  // namespace
