#pragma once
// The engraving font: every character a polyline of at most 48 points in a cell 0 (bottom) to 1000
// (top) units high, standing on the baseline at 219 and reaching the cap line at 874. The layout places
// the characters of a text at an origin and a character height, in single precision as the engraving
// has always been computed, so the same text gives the same G-code to the last digit.

struct StrokePoint {
  float x = 0.0f;
  float y = 0.0f;
};

class StrokeFont {
public:
  static constexpr int kMaxPoints = 48;
  static constexpr int kCellBottom = 219;
  static constexpr int kCellTop = 874;
  static constexpr int kBlankAdvance = 416;

  // Makes ch current; true when the font has a glyph for it.
  bool SetCharacter(unsigned char ch);
  // The current character's outline in cell units (a negative x lifts the pen to (-x, y)); 0 and no
  // points for a character without a glyph. The buffer holds kMaxPoints points.
  int GetGlyph(StrokePoint* buffer);
  // The store behind GetGlyph: count (at most kMaxPoints kept) pairs of cell units appended to buffer.
  int SetPoints(StrokePoint* buffer, int count, const short* pairs);
  int GetAdvance() const { return advance; }

private:
  unsigned char current = 0;
  int written = 0;
  int advance = kBlankAdvance;
  int cellBottom = kCellBottom;
  int cellTop = kCellTop;
};

class CEngraveTextLayout {
public:
  static constexpr int kTextSize = 200;
  // Pen codes of the points given out.
  static constexpr int kPenDown = 0;
  static constexpr int kPenUp = 2;

  CEngraveTextLayout(float x, float y, float height, const char* text);

  // The strokes of character n (0-based) in part units: the points (the buffer must hold
  // StrokeFont::kMaxPoints, as the whole glyph lands there) and one pen code for each of at most
  // maxCount points returned. 0 beyond the text and for a character without a glyph.
  int GetCharStrokes(StrokePoint* points, int* penCodes, int maxCount, int n) const;
  float GetWidth() const;
  // y of the cell's bottom (0) and top (1000).
  float GetBottom() const;
  float GetTop() const;
  int Length() const { return length; }

private:
  float Scale() const { return height / 656.0f; }

  float originX;
  float originY;
  float height;
  float gap;
  char text[kTextSize] = {};
  int length = 0;
};

// The width a text will have when engraved at the character height, for the alpha editor.
float EngraveTextWidth(const char* text, float height);
