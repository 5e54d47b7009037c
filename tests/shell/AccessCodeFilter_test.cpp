/*
 * Feeds key sequences to AccessCodeFilter and compares its answer with the expected one, then
 * checks ChooseMachineMode against a table of machines. Digits build up a number inside the
 * filter, an entry key has it judged, and some other keys start it over, so the order of keys
 * decides each result.
 */
#include "shell/AccessCodeFilter.h"

#include "shell/RunControl.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

TEST(AccessCodeFilter, DigitsThenAnEntryKeyCompleteTheCode) {
  struct Case {
    const char* name;
    // The number is compared, not the characters: 0371 passes as 371, while 371371 and the
    // seventeen-digit run must fail although both end in 371.
    std::string keys;  // '\r' Enter, 'a' ABS SET, 'i' INC SET, 'f' F1
    int last;
  } const cases[] = {
      {"code and Enter", "371\r", AccessCodeFilter::kAccepted},
      {"code and ABS SET", "371a", AccessCodeFilter::kAccepted},
      {"code and INC SET", "371i", AccessCodeFilter::kAccepted},
      {"leading zero", "0371\r", AccessCodeFilter::kAccepted},
      {"X in between starts over", "37X1\r", 13},
      {"after F1 starts over", "37f1\r", 13},
      {"F1 then the whole code", "5f371\r", AccessCodeFilter::kAccepted},
      {"typed twice", "371371\r", 13},
      {"wrong code", "372\r", 13},
      {"nothing typed", "\r", 13},
      {"other keys keep the entry", "37A1\r", AccessCodeFilter::kAccepted},
      {"a long run of digits", "99999999999999371\r", 13},
  };
  // Only the answer to the last key survives the loop, so each sequence ends with its entry key.
  for (const Case& c : cases) {
    AccessCodeFilter filter;
    int result = 0;
    for (char k : c.keys) {
      const int key = k == '\r' ? 13 : k == 'a' ? 321 : k == 'i' ? 329 : k == 'f' ? 112 : k;
      result = filter.OnKey(key);
    }
    EXPECT_EQ(result, c.last) << c.name;
  }
}

TEST(AccessCodeFilter, EntryIsNotResetByTheEntryKey) {
  AccessCodeFilter filter;
  for (int key : std::initializer_list<int>{'3', '7', '1', 13}) filter.OnKey(key);
  EXPECT_EQ(filter.OnKey(321), AccessCodeFilter::kAccepted);
  filter.SetCode(42);
  EXPECT_TRUE(filter.IsCode(42));
  filter.Reset();
  EXPECT_FALSE(filter.IsMatch());
}

// Setting 1 turns a three-axis mill from mode 1 to 2; the two-axis mill gives 2 for both -1 and 0.
TEST(ChooseMachineMode, ByAxisCountKindAndUse2AxisMode) {
  struct Case {
    int axes;
    bool mill;
    int use2AxisMode;
    int mode;
  } const cases[] = {{3, true, 1, 2},  {3, true, -1, 1}, {3, true, 0, 1},  {2, true, -1, 2},
                     {2, true, 0, 2},  {3, false, 1, 3}, {2, false, 1, 4}, {4, false, 0, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseMachineMode(c.axes, c.mill, c.use2AxisMode), c.mode)
        << c.axes << " axes, mill " << c.mill << ", Use2AxisMode " << c.use2AxisMode;
  }
}
