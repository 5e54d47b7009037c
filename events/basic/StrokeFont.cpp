/*
 * Turns text into pen strokes for engraving, from a constant table of character outlines in cell
 * units. A layout keeps its own copy of the text; for one character it has a local StrokeFont
 * select the glyph and copy the outline into the caller's buffer, then scales and shifts those
 * points in place to part units. Character positions are not stored: each request adds up the
 * advances before it, so characters may be asked for in any order. The text width is built from
 * the same advances and gap, so strokes and width agree only while both use the same rule.
 */
#include "events/basic/StrokeFont.h"

#include <cstring>

namespace {

// One row of the glyph table. The count is the number of x, y pairs, not of shorts: kMinus holds 4
// numbers and has count 2. The pointer carries no length, so a count set too high would read past
// the array, and pairs beyond StrokeFont::kMaxPoints are dropped by SetPoints.
struct Glyph {
  char ch;
  // Cell units from this character's origin to the next one's, before the layout adds its gap.
  short advance;
  short count;
  const short* points;
};

// Generated from the font's drawing: character, advance, outline (x, y pairs; a negative x lifts the pen).
constexpr short kHash[] = {112, 200, 142, 406, 62, 406, 353, 406, 142, 406, 200, 800, 169, 593, 83, 593, 374, 593, 294, 593, 325, 800, 237, 200};
constexpr short kDollar[] = {62, 313, 104, 250, 166, 219, 249, 219, 312, 250, 353, 313, 353, 406, 333, 468, 312, 500, 270, 531, 146, 593, 104, 624, 83, 655, 62, 718, 62, 780, 104, 843, 166, 874, 166, 998, 166, 94, 166, 874, 249, 874, 249, 998, 249, 94, 249, 874, 312, 843, 353, 780};
// The single negative x, -333, lifts the pen after the diagonal has ended at (62, 219) and sets it
// down at (333, 219) for the lower ring.
constexpr short kPercent[] = {166, 874, 208, 811, 208, 749, 187, 687, 146, 655, 104, 655, 62, 718, 62, 780, 83, 843, 125, 874, 166, 874, 208, 843, 270, 811, 333, 811, 395, 843, 437, 874, 62, 219, -333, 219, 374, 219, 416, 250, 437, 313, 437, 375, 395, 437, 353, 437, 312, 406, 291, 344, 291, 281, 333, 219};
constexpr short kOpenParen[] = {229, 201, 187, 245, 146, 310, 104, 397, 83, 506, 83, 593, 104, 703, 146, 790, 187, 855, 229, 899};
constexpr short kCloseParen[] = {62, 201, 104, 245, 146, 310, 187, 397, 208, 506, 208, 593, 187, 703, 146, 790, 104, 855, 62, 899};
constexpr short kStar[] = {62, 406, 270, 593, 166, 500, 166, 687, 166, 313, 166, 500, 62, 593, 270, 406};
constexpr short kPlus[] = {83, 500, 270, 500, 270, 780, 270, 219, 270, 500, 457, 500};
// The tail goes down to y 94, under the baseline at 219, so the layout places it below the text's
// origin: at scale 0.1 it lies 0.1 * (94 - 219) = -12.5 from originY.
constexpr short kComma[] = {125, 250, 104, 219, 83, 250, 104, 281, 125, 250, 125, 188, 104, 125, 83, 94};
constexpr short kMinus[] = {83, 500, 457, 500};
constexpr short kDot[] = {83, 250, 104, 219, 125, 250, 104, 281, 83, 250};
constexpr short kSlash[] = {42, 200, 416, 900};
constexpr short kDigit0[] = {187, 874, 125, 843, 83, 749, 62, 593, 62, 500, 83, 344, 125, 250, 187, 219, 229, 219, 291, 250, 333, 344, 353, 500, 353, 593, 333, 749, 291, 843, 229, 874, 187, 874};
constexpr short kDigit1[] = {125, 749, 166, 780, 229, 874, 229, 219};
constexpr short kDigit2[] = {83, 718, 83, 749, 104, 811, 125, 843, 166, 874, 249, 874, 291, 843, 312, 811, 333, 749, 333, 687, 312, 624, 270, 531, 62, 219, 353, 219};
constexpr short kDigit3[] = {62, 344, 83, 281, 104, 250, 166, 219, 229, 219, 291, 250, 333, 313, 353, 406, 353, 468, 333, 562, 312, 593, 270, 624, 208, 624, 333, 874, 104, 874};
constexpr short kDigit4[] = {270, 219, 270, 874, 62, 437, 374, 437};
constexpr short kDigit5[] = {62, 344, 83, 281, 104, 250, 166, 219, 229, 219, 291, 250, 333, 313, 353, 406, 353, 468, 333, 562, 291, 624, 229, 655, 166, 655, 104, 624, 83, 593, 104, 874, 312, 874};
constexpr short kDigit6[] = {83, 437, 104, 531, 146, 593, 208, 624, 229, 624, 291, 593, 333, 531, 353, 437, 353, 406, 333, 313, 291, 250, 229, 219, 208, 219, 146, 250, 104, 313, 83, 437, 83, 593, 104, 749, 146, 843, 208, 874, 249, 874, 312, 843, 333, 780};
constexpr short kDigit7[] = {62, 874, 353, 874, 146, 219};
constexpr short kDigit8[] = {166, 874, 104, 843, 83, 780, 83, 718, 104, 655, 146, 624, 229, 593, 291, 562, 333, 500, 353, 437, 353, 344, 333, 281, 312, 250, 249, 219, 166, 219, 104, 250, 83, 281, 62, 344, 62, 437, 83, 500, 125, 562, 187, 593, 270, 624, 312, 655, 333, 718, 333, 780, 312, 843, 249, 874, 166, 874};
constexpr short kDigit9[] = {333, 655, 312, 562, 270, 500, 208, 468, 187, 468, 125, 500, 83, 562, 62, 655, 62, 687, 83, 780, 125, 843, 187, 874, 208, 874, 270, 843, 312, 780, 333, 655, 333, 500, 312, 344, 270, 250, 208, 219, 166, 219, 104, 250, 83, 313};
// Draws the lower bar from (83, 406) to (457, 406), lifts to (457, 593) because of the negative x,
// and draws the upper bar back to (83, 593).
constexpr short kEquals[] = {83, 406, 457, 406, -457, 593, 83, 593};
constexpr short kQuestion[] = {62, 718, 62, 749, 83, 811, 104, 843, 146, 874, 229, 874, 270, 843, 291, 811, 312, 749, 312, 687, 291, 624, 270, 593, 187, 531, 187, 400, -187, 281, 166, 250, 187, 219, 208, 250, 187, 281};
constexpr short kAt[] = {353, 468, 374, 624, 353, 687, 312, 718, 249, 718, 208, 687, 187, 655, 166, 562, 166, 468, 187, 406, 229, 375, 291, 375, 333, 406, 353, 468, 353, 406, 395, 375, 437, 375, 478, 437, 499, 531, 499, 593, 478, 687, 457, 749, 416, 811, 374, 843, 312, 874, 249, 874, 187, 843, 146, 811, 104, 749, 83, 687, 62, 593, 62, 500, 83, 406, 104, 344, 146, 281, 187, 250, 249, 219, 312, 219, 374, 250, 416, 281};
constexpr short kLetterA[] = {21, 219, 187, 874, 291, 437, 83, 437, 291, 437, 353, 219};
constexpr short kLetterB[] = {83, 219, 83, 874, 270, 874, 333, 843, 353, 811, 374, 749, 374, 687, 353, 624, 333, 593, 270, 562, 83, 562, 270, 562, 333, 531, 353, 500, 374, 437, 374, 344, 353, 281, 333, 250, 270, 219, 83, 219};
constexpr short kLetterC[] = {374, 718, 353, 780, 312, 843, 270, 874, 187, 874, 146, 843, 104, 780, 83, 718, 62, 624, 62, 468, 83, 375, 104, 313, 146, 250, 187, 219, 270, 219, 312, 250, 353, 313, 374, 375};
constexpr short kLetterD[] = {83, 219, 83, 874, 229, 874, 291, 843, 333, 780, 353, 718, 374, 624, 374, 468, 353, 375, 333, 313, 291, 250, 229, 219, 83, 219};
constexpr short kLetterE[] = {353, 219, 83, 219, 83, 562, 249, 562, 83, 562, 83, 874, 353, 874};
constexpr short kLetterF[] = {83, 219, 83, 562, 249, 562, 83, 562, 83, 874, 353, 874};
constexpr short kLetterG[] = {374, 718, 353, 780, 312, 843, 270, 874, 187, 874, 146, 843, 104, 780, 83, 718, 62, 624, 62, 468, 83, 375, 104, 313, 146, 250, 187, 219, 270, 219, 312, 250, 353, 313, 374, 375, 374, 468, 270, 468};
// Drawn without lifting: the pen goes back over the right upright and the crossbar to reach the
// top of the left upright.
constexpr short kLetterH[] = {83, 219, 83, 562, 374, 562, 374, 219, 374, 874, 374, 562, 83, 562, 83, 874};
constexpr short kLetterI[] = {83, 219, 83, 874};
constexpr short kLetterJ[] = {42, 437, 42, 375, 62, 281, 83, 250, 125, 219, 166, 219, 208, 250, 229, 281, 249, 375, 249, 874};
constexpr short kLetterK[] = {83, 219, 83, 437, 374, 874, 187, 593, 374, 219, 187, 593, 83, 437, 83, 874};
constexpr short kLetterL[] = {83, 874, 83, 219, 333, 219};
constexpr short kLetterM[] = {83, 219, 83, 874, 249, 219, 416, 874, 416, 219};
constexpr short kLetterN[] = {83, 219, 83, 874, 374, 219, 374, 874};
constexpr short kLetterO[] = {187, 874, 146, 843, 104, 780, 83, 718, 62, 624, 62, 468, 83, 375, 104, 313, 146, 250, 187, 219, 270, 219, 312, 250, 353, 313, 374, 375, 395, 468, 395, 624, 374, 718, 353, 780, 312, 843, 270, 874, 187, 874};
constexpr short kLetterP[] = {83, 219, 83, 874, 270, 874, 333, 843, 353, 811, 374, 749, 374, 655, 353, 593, 333, 562, 270, 531, 83, 531};
constexpr short kLetterQ[] = {312, 250, 353, 313, 374, 375, 395, 468, 395, 624, 374, 718, 353, 780, 312, 843, 270, 874, 187, 874, 146, 843, 104, 780, 83, 718, 62, 624, 62, 468, 83, 375, 104, 313, 146, 250, 187, 219, 270, 219, 312, 250, 249, 344, 312, 250, 374, 157};
constexpr short kLetterR[] = {83, 219, 83, 874, 270, 874, 333, 843, 353, 811, 374, 749, 374, 687, 353, 624, 333, 593, 270, 562, 83, 562, 229, 562, 374, 219};
constexpr short kLetterS[] = {353, 780, 312, 843, 249, 874, 166, 874, 104, 843, 62, 780, 62, 718, 83, 655, 104, 624, 146, 593, 270, 531, 312, 500, 333, 468, 353, 406, 353, 313, 312, 250, 249, 219, 166, 219, 104, 250, 62, 313};
constexpr short kLetterT[] = {166, 219, 166, 874, 21, 874, 312, 874};
constexpr short kLetterU[] = {83, 874, 83, 406, 104, 313, 146, 250, 208, 219, 249, 219, 312, 250, 353, 313, 374, 406, 374, 874};
constexpr short kLetterV[] = {21, 874, 187, 219, 353, 874};
constexpr short kLetterW[] = {42, 874, 146, 219, 249, 874, 353, 219, 457, 874};
constexpr short kLetterX[] = {62, 874, 208, 547, 353, 874, 208, 547, 62, 219, 208, 547, 353, 219};
constexpr short kLetterY[] = {21, 874, 187, 562, 187, 219, 187, 562, 353, 874};
constexpr short kLetterZ[] = {62, 874, 353, 874, 62, 219, 353, 219};

// Holds capitals, digits and some signs, but no lower-case letters and no space. The order of the
// rows does not matter to the lookup, except that the first of two rows for the same character
// would win.
constexpr Glyph kGlyphs[] = {
    {'#', 437, 12, kHash},
    {'$', 416, 26, kDollar},
    {'%', 499, 28, kPercent},
    {'(', 291, 10, kOpenParen},
    {')', 291, 10, kCloseParen},
    {'*', 333, 8, kStar},
    {'+', 540, 6, kPlus},
    {',', 208, 8, kComma},
    {'-', 540, 2, kMinus},
    {'.', 208, 5, kDot},
    {'/', 457, 2, kSlash},
    {'0', 416, 17, kDigit0},
    {'1', 416, 4, kDigit1},
    {'2', 416, 14, kDigit2},
    {'3', 416, 15, kDigit3},
    {'4', 416, 4, kDigit4},
    {'5', 416, 17, kDigit5},
    {'6', 416, 23, kDigit6},
    {'7', 416, 3, kDigit7},
    {'8', 416, 29, kDigit8},
    {'9', 416, 23, kDigit9},
    {'=', 540, 4, kEquals},
    {'?', 374, 19, kQuestion},
    {'@', 561, 40, kAt},
    {'A', 374, 6, kLetterA},
    {'B', 437, 20, kLetterB},
    {'C', 437, 18, kLetterC},
    {'D', 437, 13, kLetterD},
    {'E', 395, 7, kLetterE},
    {'F', 374, 6, kLetterF},
    {'G', 437, 20, kLetterG},
    {'H', 457, 8, kLetterH},
    {'I', 166, 2, kLetterI},
    {'J', 333, 10, kLetterJ},
    {'K', 437, 8, kLetterK},
    {'L', 353, 3, kLetterL},
    {'M', 499, 5, kLetterM},
    {'N', 457, 4, kLetterN},
    {'O', 457, 21, kLetterO},
    {'P', 437, 11, kLetterP},
    {'Q', 457, 24, kLetterQ},
    {'R', 437, 13, kLetterR},
    {'S', 416, 20, kLetterS},
    {'T', 333, 4, kLetterT},
    {'U', 457, 10, kLetterU},
    {'V', 374, 3, kLetterV},
    {'W', 499, 5, kLetterW},
    {'X', 416, 7, kLetterX},
    {'Y', 374, 5, kLetterY},
    {'Z', 416, 4, kLetterZ},
};

// Compares as unsigned char because plain char may be signed, which would make codes above 127
// negative on one side only. Gives null for a character without a row, which both callers test
// for.
const Glyph* FindGlyph(unsigned char ch) {
  for (const Glyph& glyph : kGlyphs)
    if (static_cast<unsigned char>(glyph.ch) == ch) return &glyph;
  return nullptr;
}

}  // namespace

// A character without a glyph still becomes current and takes kBlankAdvance, so a space moves the
// text on by 416 units, as much as a digit, though GetGlyph then gives no points.
bool StrokeFont::SetCharacter(unsigned char ch) {
  current = ch;
  cellBottom = kCellBottom;
  cellTop = kCellTop;
  const Glyph* glyph = FindGlyph(ch);
  advance = glyph != nullptr ? glyph->advance : kBlankAdvance;
  return glyph != nullptr;
}

// Looks the character up again rather than keeping a pointer from SetCharacter. Before the first
// SetCharacter the current character is 0, which has no row, so the result is 0 and the buffer
// stays untouched.
int StrokeFont::GetGlyph(StrokePoint* buffer) {
  written = 0;
  const Glyph* glyph = FindGlyph(current);
  if (glyph == nullptr) return 0;
  return SetPoints(buffer, glyph->count, glyph->points);
}

// Fills the buffer from its first element, whatever was written before. Negative x values are
// passed on unchanged, since the sign is the pen mark that GetCharStrokes reads later.
int StrokeFont::SetPoints(StrokePoint* buffer, int count, const short* pairs) {
  written = count < kMaxPoints ? count : kMaxPoints;
  for (int i = 0; i < written; ++i) {
    buffer[i].x = static_cast<float>(pairs[2 * i]);
    buffer[i].y = static_cast<float>(pairs[2 * i + 1]);
  }
  return written;
}

// The gap between characters is 5 percent of the character height, added on top of each glyph's
// own advance.
CEngraveTextLayout::CEngraveTextLayout(float x, float y, float height, const char* source)
    : originX(x), originY(y), height(height), gap(height * 0.05f) {
  // A null text leaves the length at 0, so the layout has no strokes and no width.
  if (source == nullptr) return;
  // Looks at no more than the first 199 bytes, which leaves room for the terminator; a longer text
  // is cut there without notice.
  const std::size_t kept = strnlen(source, kTextSize - 1);
  std::memcpy(text, source, kept);
  text[kept] = '\0';
  length = static_cast<int>(kept);
}

// Works in the caller's points buffer: the raw glyph is copied in first, then the points that are
// returned are converted in place. The penCodes array needs room only for the number returned.
int CEngraveTextLayout::GetCharStrokes(StrokePoint* points, int* penCodes, int maxCount, int n) const {
  if (n < 0 || n >= length) return 0;
  StrokeFont font;
  float advances = 0.0f;
  // Characters without a glyph count here too, with the blank advance, so they leave a space in
  // the text.
  for (int i = 0; i < n; ++i) {
    font.SetCharacter(static_cast<unsigned char>(text[i]));
    advances += static_cast<float>(font.GetAdvance());
  }
  font.SetCharacter(static_cast<unsigned char>(text[n]));
  int count = font.GetGlyph(points);
  // A negative maxCount counts as 0. Points cut off here stay in the buffer in cell units and must
  // not be used.
  if (count > maxCount) count = maxCount < 0 ? 0 : maxCount;
  const float s = Scale();
  // For "AB" at height 65.6 the scale is 0.1 and the gap 3.28. Character 1 starts at originX + 1 *
  // 3.28 + 0.1 * 374 = originX + 40.68, where 374 is the advance of A.
  const float ox = originX + static_cast<float>(n) * gap + s * advances;
  for (int i = 0; i < count; ++i) {
    float px = points[i].x;
    penCodes[i] = kPenDown;
    // The sign has to come off before scaling, or the point would land left of the character's
    // origin. The table starts each glyph with a positive x, so a character's first point comes
    // out as kPenDown and the code alone does not mark the start of a new character.
    if (px < 0.0f) {
      px = -px;
      penCodes[i] = kPenUp;
    }
    points[i].x = ox + s * px;
    // Measured from the baseline, so a point at 219 falls exactly on originY.
    points[i].y = originY + s * (points[i].y - static_cast<float>(StrokeFont::kCellBottom));
  }
  return count;
}

// Runs from the first character's origin to the end of the last one's advance, so it includes the
// blank margin built into the glyphs.
float CEngraveTextLayout::GetWidth() const {
  if (length == 0) return 0.0f;
  StrokeFont font;
  float advances = 0.0f;
  for (int i = 0; i < length; ++i) {
    font.SetCharacter(static_cast<unsigned char>(text[i]));
    advances += static_cast<float>(font.GetAdvance());
  }
  // There is one gap fewer than there are characters: "AB" at height 65.6 gives (374 + 437) * 0.1
  // + 3.28 = 84.38.
  return advances * Scale() + static_cast<float>(length - 1) * gap;
}

// The origin is on the baseline, 219 units above the cell's bottom, so this lies below originY:
// 21.9 below at height 65.6.
float CEngraveTextLayout::GetBottom() const {
  return originY - Scale() * static_cast<float>(StrokeFont::kCellBottom);
}

// The remaining 781 units of the cell lie above the baseline, so this is 78.1 above originY at
// height 65.6.
float CEngraveTextLayout::GetTop() const {
  return originY + Scale() * static_cast<float>(1000 - StrokeFont::kCellBottom);
}

float EngraveTextWidth(const char* text, float height) { return CEngraveTextLayout(0.0f, 0.0f, height, text).GetWidth(); }
