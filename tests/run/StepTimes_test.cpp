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

TEST(StepTimes, SkippingToAMark) {
  ResetList("");
  int hundredths = 77;
  EXPECT_FALSE(SkipToStepMark(0, hundredths));
  EXPECT_EQ(hundredths, 77);
  EXPECT_FALSE(SkipToStepMark(5, hundredths));
  EXPECT_EQ(hundredths, 0);

  ResetList("100 0 200 5 300 0 ");
  EXPECT_TRUE(SkipToStepMark(5, hundredths));
  EXPECT_EQ(hundredths, 300);
  ResetList("100 0 200 0 ");
  EXPECT_FALSE(SkipToStepMark(5, hundredths));
  EXPECT_EQ(hundredths, 300);
}

TEST(StepTimes, TextThatIsNoEntryEndsTheReading) {
  ResetList("12x 0 ");
  int seconds = 0;
  EXPECT_FALSE(ReadTimeToNextStop(seconds));
}
