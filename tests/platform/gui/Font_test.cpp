/*
 * Checks how fonts are measured and how text is laid out by drawing into a Canvas and comparing
 * the ink with the font's own metrics. Each test gets its fonts from Make, selects them into the
 * canvas DC, and measures with Extent or draws with DrawText. No test expects a fixed glyph width.
 * Every font is selected out of its DC before it is deleted, an order that new tests must keep.
 */
#include "tests/platform/gui/Canvas.h"
#include "tests/support/GuiTest.h"

#include <cstring>

namespace {

using qen::test::GuiTest;

class FontTest : public GuiTest {
 protected:
  // The sign of height picks what it measures: negative asks for a character height, positive for
  // the whole cell. The caller owns the font and must delete it.
  static HFONT Make(const char* face, int height, int weight) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, 0, 0, 0, face);
  }
  static SIZE Extent(HDC dc, const char* text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size;
  }
};

TEST_F(FontTest, HeightsFollowTheFontMetrics) {
  struct Case {
    const char* face;
    int height;
    int weight;
  };
  // -18 asks for 18 pixels without the internal leading, so tmHeight - tmInternalLeading must be
  // 17 to 19; 20 asks for the cell itself, so tmHeight must be 19 to 21.
  const Case cases[] = {{"Arial", -18, 400}, {"Arial Narrow", -18, 800}, {"Arial", 20, 400}, {"MS Sans Serif", -11, 400}};
  for (const Case& c : cases) {
    Canvas canvas(10, 10);
    HFONT font = Make(c.face, c.height, c.weight);
    ASSERT_NE(font, nullptr) << c.face;
    SelectObject(canvas.Dc(), font);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetrics(canvas.Dc(), &metrics));
    const SIZE a = Extent(canvas.Dc(), "A");
    EXPECT_EQ(a.cy, metrics.tmHeight) << c.face << " " << c.height;
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent) << c.face << " " << c.height;
    EXPECT_GT(a.cx, 0) << c.face << " " << c.height;
    if (c.height < 0) {
      EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, -c.height, 1) << c.face << " " << c.height;
    } else {
      EXPECT_NEAR(metrics.tmHeight, c.height, 1) << c.face << " " << c.height;
    }
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
}

TEST_F(FontTest, FacesAndWeightsAreTheOnesAskedFor) {
  Canvas canvas(10, 10);
  // Puts the previous font back before deleting its own, so that the calls can share one canvas.
  // Ten letters turn a difference of one pixel per glyph into ten.
  auto width = [&](const char* face, int weight) {
    HFONT font = Make(face, -18, weight);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    const LONG cx = Extent(canvas.Dc(), "bbbbbbbbbb").cx;
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
    return cx;
  };
  // One face standing in for both, or an ignored weight, would give equal widths and fail these
  // strict comparisons.
  EXPECT_LT(width("Arial Narrow", 400), width("Arial", 400));
  EXPECT_GT(width("Arial", 800), width("Arial", 400));
  EXPECT_GT(width("Arial Narrow", 800), width("Arial Narrow", 400));
}

TEST_F(FontTest, WebdingsDigitsAreArrows) {
  // Each arrow has the bulk of its ink on the side away from its tip.
  struct Case {
    char key;
    const char* direction;
    bool horizontal;
    bool tipFirst;  // the tip is on the left or top side
  };
  const Case cases[] = {{'3', "left", true, true}, {'4', "right", true, false}, {'5', "up", false, true}, {'6', "down", false, false}};
  HFONT font = Make("Webdings", -32, 400);
  for (const Case& c : cases) {
    Canvas canvas(40, 40);
    SelectObject(canvas.Dc(), font);
    RECT all{0, 0, 40, 40};
    // The single char has no terminator, so the count must be 1; -1 would read on past it.
    DrawText(canvas.Dc(), &c.key, 1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = canvas.InkBounds();
    ASSERT_FALSE(IsRectEmpty(&ink)) << c.direction;
    RECT first = ink;
    RECT second = ink;
    if (c.horizontal) {
      first.right = second.left = (ink.left + ink.right) / 2;
    } else {
      first.bottom = second.top = (ink.top + ink.bottom) / 2;
    }
    const RECT& tip = c.tipFirst ? first : second;
    const RECT& base = c.tipFirst ? second : first;
    // Multiplying before dividing keeps the factor at one and a half: 100 tip pixels need more
    // than 150 at the base.
    EXPECT_GT(canvas.InkCount(base), canvas.InkCount(tip) * 3 / 2) << c.direction;
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

TEST_F(FontTest, DrawTextPlacesLines) {
  HFONT font = Make("Arial", -16, 400);
  struct Case {
    const char* name;
    const char* text;
    UINT format;
    RECT rect;
    int expectedCentreX;  // -1: not checked
    int expectedCentreY;
    int minimumRight;
  };
  // The expected centre is the middle of the rectangle: {100, 20, 200, 60} gives (100 + 200) / 2 =
  // 150 and (20 + 60) / 2 = 40.
  const Case cases[] = {
      {"centred on one line", "HH", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {0, 0, 200, 100}, 100, 50, -1},
      {"centred in an offset rectangle", "HH", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {100, 20, 200, 60}, 150, 40, -1},
      {"right aligned", "HH", DT_RIGHT | DT_SINGLELINE, {0, 0, 200, 100}, -1, -1, 196},
  };
  for (const Case& c : cases) {
    Canvas canvas(200, 100);
    SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    RECT rect = c.rect;
    DrawText(canvas.Dc(), c.text, -1, &rect, c.format);
    const RECT ink = canvas.InkBounds();
    ASSERT_FALSE(IsRectEmpty(&ink)) << c.name;
    if (c.expectedCentreX >= 0) {
      EXPECT_NEAR((ink.left + ink.right) / 2, c.expectedCentreX, 2) << c.name;
    }
    if (c.expectedCentreY >= 0) {
      // DT_VCENTER centres the whole text cell, and "HH" has no ink in the descent, so the middle
      // of the ink need not be the middle of the cell.
      EXPECT_NEAR((ink.top + ink.bottom) / 2, c.expectedCentreY, 3) << c.name;
    }
    if (c.minimumRight >= 0) {
      EXPECT_GE(ink.right, c.minimumRight) << c.name;
    }
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

TEST_F(FontTest, DrawTextBreaksWordsAndAppliesThePrefixRule) {
  Canvas canvas(200, 200);
  HDC dc = canvas.Dc();
  HFONT font = Make("Arial", -16, 400);
  SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetrics(dc, &metrics);
  const LONG lineHeight = metrics.tmHeight;

  // Wide enough for the longest word but not for two words, so each word gets its own line.
  // DT_CALCRECT draws nothing and sets the bottom to the text height.
  RECT narrow{0, 0, Extent(dc, "three").cx + 4, 0};
  EXPECT_EQ(DrawText(dc, "one two three", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 3 * lineHeight);
  EXPECT_EQ(narrow.bottom, 3 * lineHeight);
  RECT wide{0, 0, 200, 0};
  EXPECT_EQ(DrawText(dc, "one two three", -1, &wide, DT_WORDBREAK | DT_CALCRECT), lineHeight);
  // "\r\n" must count as one break; as two it would give four lines.
  RECT lines{0, 0, 200, 0};
  EXPECT_EQ(DrawText(dc, "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT), 3 * lineHeight);
  RECT single{0, 0, 200, 0};
  EXPECT_EQ(DrawText(dc, "one\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE), lineHeight);

  struct Case {
    const char* drawn;
    UINT format;
    const char* shown;
  };
  const Case cases[] = {
      {"&Save", 0, "Save"},
      {"A&&B", 0, "A&B"},
      {"Save&", 0, "Save"},
      {"&Save", DT_NOPREFIX, "&Save"},
  };
  for (const Case& c : cases) {
    // With left at 0, the right edge that DT_CALCRECT works out is the text width itself.
    RECT rect{0, 0, 0, 0};
    DrawText(dc, c.drawn, -1, &rect, DT_CALCRECT | DT_SINGLELINE | c.format);
    EXPECT_EQ(rect.right, Extent(dc, c.shown).cx) << c.drawn;
  }

  // The prefixed character is underlined: ink below the baseline under "S" only.
  RECT area{0, 0, 200, 100};
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, "&Save", -1, &area, DT_SINGLELINE);
  const LONG sWidth = Extent(dc, "S").cx;
  // With an ascent of 15 this covers rows 16 and 17. The underline has to fill about one row below
  // "S", less two pixels; "ave" has no descenders, so the strip beside it must stay empty.
  const RECT underS{0, metrics.tmAscent + 1, sWidth, metrics.tmAscent + 3};
  const RECT underRest{sWidth + 1, metrics.tmAscent + 1, Extent(dc, "Save").cx, metrics.tmAscent + 3};
  EXPECT_GE(canvas.InkCount(underS), sWidth - 2);
  EXPECT_EQ(canvas.InkCount(underRest), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
