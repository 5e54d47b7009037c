/*
 * Checks which key codes a mask accepts when new, after groups are added and removed, and after
 * codes outside its table are offered. The tests read a mask back by asking for every code in the
 * table, so an unexpected code fails just as a missing one does. Being enabled is a state apart
 * from the codes.
 */
#include "framework/TKeyMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> ValidCodes(const TKeyMask& mask) {
  std::vector<int> codes;
  for (int code = 0; code < TKeyMask::kCodeCount; ++code)
    if (mask.IsValid(code)) codes.push_back(code);
  return codes;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> codes;
  for (int code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

// ValidCodes lists codes in ascending order and vectors compare in order, so joined groups must be
// sorted. The first list is taken by value, leaving the caller's intact.
std::vector<int> Sorted(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

}  // namespace

TEST(TKeyMask, StartsDisabledWithOnlyTheModeKeys) {
  TKeyMask mask;
  EXPECT_FALSE(mask.IsEnabled());
  EXPECT_EQ(ValidCodes(mask), (std::vector<int>{294, 296, 322, 323, 328, 333, 343}));
  mask.RemoveModeKeys();
  EXPECT_EQ(ValidCodes(mask), (std::vector<int>{333}));
  // ValidKeys is not created here, so this holds only while nothing run earlier in the program has
  // enabled it.
  EXPECT_FALSE(ValidKeys.IsEnabled());
  EXPECT_TRUE(ValidKeys.IsValid(333));
}

TEST(TKeyMask, GroupsSetTheirCodes) {
  struct Case {
    unsigned short groups;
    std::vector<int> added;
    std::vector<int> leftAfterRemove;
  };
  const std::vector<int> digits = Range('0', '9');
  const std::vector<int> letters = Range('A', 'Z');
  const Case cases[] = {
      {TKeyMask::eSoftkeys, Range(112, 119), {}},
      {TKeyMask::eFunctionKeys, Range(112, 123), {}},
      {TKeyMask::eLetters, letters, {}},
      {TKeyMask::eLettersAndDigits, Sorted(letters, digits), {}},
      {TKeyMask::eDigits, digits, {}},
      {TKeyMask::eNumberKeys, Sorted(digits, {'+', '-', '.', 107, 109, 190, 445}), {190, 445}},
      {TKeyMask::eAxisLetters, {'X', 'Y', 'Z'}, {}},
      {TKeyMask::eEntryKeys, {13, 264, 321, 329}, {}},
      {TKeyMask::eOverrideKeys, {324, 341}, {}},
      {TKeyMask::eDigits | TKeyMask::eAxisLetters, Sorted(digits, {'X', 'Y', 'Z'}), {}},
  };
  for (const Case& c : cases) {
    TKeyMask mask;
    // Without this the seven mode keys of a new mask would show up in every result.
    mask.ClearAll();
    mask.AddGroups(c.groups);
    EXPECT_EQ(ValidCodes(mask), c.added) << "groups 0x" << std::hex << c.groups;
    // Removing is not always the reverse of adding: the number keys add 17 codes, and 190 and 445
    // stay behind.
    mask.RemoveGroups(c.groups);
    EXPECT_EQ(ValidCodes(mask), c.leftAfterRemove) << "groups 0x" << std::hex << c.groups;
  }
}

TEST(TKeyMask, CodesOutsideTheTableChangeNothing) {
  TKeyMask mask;
  mask.ClearAll();
  // The refused code is returned unchanged, so the result does not reveal the refusal. 512 is the
  // first code past the table, as 511 is accepted below.
  EXPECT_EQ(mask.Set(512), 512);
  EXPECT_EQ(mask.Set(-1), -1);
  mask.AddKeys({});
  mask.AddChars(nullptr);
  EXPECT_TRUE(ValidCodes(mask).empty());
  mask.AddKeys({5, 511});
  mask.AddChars("ab");
  EXPECT_EQ(ValidCodes(mask), (std::vector<int>{5, 'a', 'b', 511}));
  mask.Enable();
  // Clearing drops the codes but leaves the mask enabled.
  mask.ClearAll();
  EXPECT_TRUE(mask.IsEnabled());
  EXPECT_TRUE(ValidCodes(mask).empty());
}
