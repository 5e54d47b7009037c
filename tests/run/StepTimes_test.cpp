#include "run/StepTimes.h"

#include <gtest/gtest.h>

#include "framework/TString.h"

namespace {

void ResetList(const char* text) {
  TString& list = GetStepTimes();
  list.Free();
  list.Append(text);
  list.Seek(0);
}

}  // namespace

TEST(StepTimes, TimeToNextStopTakesOneStretchAtATime) {
  ResetList("");
  AppendStepTime(1234 / 6000.0, 0);
  AppendStepTime(500 / 6000.0, 0);
  EXPECT_STREQ(GetStepTimes().GetText(), "1234 0 500 0 ");
  int seconds = -1;
  EXPECT_TRUE(ReadTimeToNextStop(seconds));
  EXPECT_EQ(seconds, 12);
  EXPECT_TRUE(ReadTimeToNextStop(seconds));
  EXPECT_EQ(seconds, 5);
  EXPECT_FALSE(ReadTimeToNextStop(seconds));
  EXPECT_EQ(seconds, 0);
}

TEST(StepTimes, MarksOtherThanZeroAddUpToTheNextStop) {
  ResetList("100 3 250 0 700 0 ");
  int seconds = 0;
  EXPECT_TRUE(ReadTimeToNextStop(seconds));
  EXPECT_EQ(seconds, 3);
}

// The run screen reads the time left at each stop, then steps past the stretch to the next one: the
// time left is read from where the list stands, and the list stands there after it.
TEST(StepTimes, TheTimeLeftIsReadWhereTheListStandsAndLeavesItThere) {
  struct Case {
    const char* name;
    const char* list;
    int stretchesRead;  // stops passed before the time left is read
    int secondsLeft;
    int nextStretch;  // seconds of the stretch read after it; 0 when none is left
  };
  const Case cases[] = {
      {"at the start", "1000 0 2000 0 3000 0 ", 0, 60, 10},
      {"after the first stop", "1000 0 2000 0 3000 0 ", 1, 50, 20},
      {"before the last stretch", "1000 0 2000 0 3000 0 ", 2, 30, 30},
      {"at the end", "1000 0 2000 0 3000 0 ", 3, 0, 0},
      {"hundredths added before they are made seconds", "150 0 150 0 150 0 ", 0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetList(c.list);
    int seconds = 0;
    for (int i = 0; i < c.stretchesRead; ++i) ReadTimeToNextStop(seconds);
    EXPECT_EQ(ReadTimeLeft(), c.secondsLeft);
    EXPECT_EQ(ReadTimeLeft(), c.secondsLeft) << "read again, the time left is the same";
    EXPECT_EQ(ReadTimeToNextStop(seconds), c.nextStretch > 0);
    EXPECT_EQ(seconds, c.nextStretch) << "the next stretch follows the place the time left was read from";
  }
}

TEST(StepTimes, TextThatIsNoEntryEndsTheReading) {
  ResetList("12x 0 ");
  int seconds = 0;
  EXPECT_FALSE(ReadTimeToNextStop(seconds));
}
