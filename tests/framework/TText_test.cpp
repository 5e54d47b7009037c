/*
 * Checks TText, which stores wide characters and hands them out either wide or narrowed to bytes.
 * Appending, assigning and copying work on the whole text, while GetA and the line reads start at
 * a read cursor that Advance, Seek and the reads move. A line read returns how many characters it
 * consumed, with 0 for the end.
 */
#include "framework/TText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TText, NarrowTextPassesThroughUnchanged) {
  TText text;
  text.AppendA("Caption \xE9").AppendCharA('!').AppendInt(-7).AppendW(u" ok").AppendCharW(0);
  EXPECT_STREQ(text.GetA(), "Caption \xE9!-7 ok");
  // "Caption " takes up indexes 0 to 7, so index 8 is the accented byte, widened without a sign
  // extension to 0xE9.
  EXPECT_EQ(text.GetW()[8], 0xE9);
  TText empty;
  EXPECT_STREQ(empty.GetA(), "");
  EXPECT_EQ(empty.GetW(), nullptr);
}

TEST(TText, GetAStartsAtTheReadCursorAndNarrowsByLowByte) {
  // U+0141 keeps only its low byte 0x41 when narrowed and so comes out as "A".
  TText text(u"ab\u0141cd");
  EXPECT_EQ(text.Advance(2), 2);
  EXPECT_STREQ(text.GetA(), "\x41" "cd");
  EXPECT_EQ(text.Seek(100), 5);
  EXPECT_STREQ(text.GetA(), "");
}

TEST(TText, GrowsInStepsOf256) {
  TText text;
  text.AddA(std::string(255, 'a').c_str());
  EXPECT_EQ(text.GetCapacity(), 256);
  text.AppendCharA('b');
  EXPECT_EQ(text.GetCapacity(), 512);
  EXPECT_EQ(text.GetLength(), 256);
}

TEST(TText, ReadLineTextWalksLines) {
  TText text(u"one\ntwo\nthree");
  std::vector<int> counts;
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) {
    TText line;
    const int consumed = text.ReadLineText(line);
    counts.push_back(consumed);
    if (consumed == 0) break;
    lines.emplace_back(line.GetA());
  }
  // The consumed counts include the line feed that the delivered lines lack: "one" and its line
  // feed make 4, and "three" at the end makes 5.
  EXPECT_EQ(counts, (std::vector<int>{4, 4, 5, 0}));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(TText, ReadLineCopiesAtMostMaximum) {
  TText text(u"abcdef\nxy");
  WCHAR buffer[4];
  EXPECT_EQ(text.ReadLine(buffer, 0), 0);
  EXPECT_EQ(text.ReadLine(buffer, 3), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(text.ReadLine(buffer, 3), 3);
  EXPECT_EQ(std::u16string(buffer), u"def");
  EXPECT_EQ(text.ReadLine(buffer, 3), 1) << "the line feed alone";
  EXPECT_EQ(text.ReadLine(buffer, 3), 2);
  EXPECT_EQ(std::u16string(buffer), u"xy");
  EXPECT_EQ(text.ReadLine(buffer, 3), 0);
}

TEST(TText, CopyAndAssignTakeTheWholeText) {
  TText source(u"abc");
  source.Advance(1);
  TText copy(source);
  EXPECT_STREQ(copy.GetA(), "abc");
  TText target(u"old");
  target.Assign(source);
  EXPECT_STREQ(target.GetA(), "abc");
  // The text is appended to itself, so the source pointer refers to the buffer that is being
  // extended.
  target.AppendW(target.GetW());
  EXPECT_STREQ(target.GetA(), "abcabc");
}
