/*
 * Keeps what a G-code program has set so far: position, shift, feed and modes that last, and words
 * that belong to one block. TargetOf tells where the block's words lead without moving, ApplyWords
 * makes that the current position, and ResetBlock clears the words for the next block. While a
 * canned cycle is active, its Z, R, P and Q outlast the block.
 */
#include "converters/GCodeModalState.h"

#include <cmath>

CGCodeModalState::CGCodeModalState() {
  xWord.Clear();
  yWord.Clear();
  zWord.Clear();
  rWord.Clear();
  Reset();
}

void CGCodeModalState::Reset() {
  metric = compensation = incremental = returnPlane = tool = 0;
  feed = speed = 0.0;
  fixture = 0;
  zWord.Clear();
  rWord.Clear();
  p = q = 0.0;
  motion = coolant = aux3 = cannedCycle = cycleCode = nextTool = 0;
  EndCycle();
  arcCentresAbsolute = false;
  spindleMode = feedMode = 1;
  current = GCodePoint{};
  shift = GCodePoint{};
  lastMotionRecord = blockNumber = subprogramTarget = 0;
  ResetBlock();
}

void CGCodeModalState::ResetBlock() {
  xWord.Clear();
  yWord.Clear();
  // In a cycle the Z word keeps its value but loses its found mark, so a held depth does not pass
  // for one given in this block.
  xWord.found = yWord.found = zWord.found = 0;
  if (cannedCycle == 0) {
    zWord.Clear();
    rWord.Clear();
    p = q = 0.0;
    rNumberGiven = zNumberGiven = false;
  }
  i = j = k = 0.0;
  iGiven = jGiven = kGiven = rGiven = false;
  axisWordGiven = toolGiven = false;
  changed = 0;
  stop = 0;
  repeatCount = 0;
  shiftRequest = circlePocketRequest = boltHoleRequest = subprogramRequest = 0;
  comment.clear();
}

// An absolute word already contains the shift, which is taken off first. At position 15 with shift
// 2, a word of 12 means the program named 10, so the new shift is 15 - 10 = 5.
void CGCodeModalState::TakeShift() {
  const auto take = [this](const CWordValue& word, double& axisShift, double position) {
    if (!word.found) return;
    const double named = word.IsAbsolute() ? word.value - axisShift : word.value;
    axisShift = position - named;
  };
  take(xWord, shift.x, current.x);
  take(yWord, shift.y, current.y);
  take(zWord, shift.z, current.z);
}

void CGCodeModalState::SetRWord(double value) {
  rNumber = value;
  rNumberGiven = true;
  rWord.Set(value, incremental ? 'I' : 'A');
  rGiven = true;
  changed = 1;
}

void CGCodeModalState::SetAbsoluteWord(GCodeAxis axis, double value) { Word(axis).Set(value, 'A'); }

void CGCodeModalState::SetComment(const std::string& text) {
  comment = text.substr(0, kCommentMaximum);
}

namespace {
double Moved(double coordinate, const CWordValue& word) {
  return word.IsAbsolute() ? word.value : coordinate + word.value;
}
}  // namespace

void CGCodeModalState::ApplyWords() { current = TargetOf(); }

GCodePoint CGCodeModalState::TargetOf() const {
  return {Moved(current.x, xWord), Moved(current.y, yWord), Moved(current.z, zWord)};
}

bool CGCodeModalState::SamePoint(const GCodePoint& a, const GCodePoint& b) const {
  // The metric limit is the inch limit times 25.4.
  const double limit = metric ? 0.000254 : 0.00001;
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= limit;
}

GCodePoint CGCodeModalState::OppositePoint(double startX, double startY, double centreX, double centreY,
                                           double z) {
  return {2.0 * centreX - startX, 2.0 * centreY - startY, z};
}

GCodePoint CGCodeModalState::ArcCentre(const GCodePoint& start, double endX, double endY,
                                       bool counterClockwise) const {
  if (arcCentresAbsolute && iGiven && jGiven) return {i + shift.x, j + shift.y, start.z};
  if (!arcCentresAbsolute && (i != 0.0 || j != 0.0)) return {start.x + i, start.y + j, start.z};
  const double r = rWord.value;
  const double dx = endX - start.x;
  const double dy = endY - start.y;
  const double mx = (start.x + endX) / 2.0;
  const double my = (start.y + endY) / 2.0;
  // The sign picks the side of the chord, and a negative R takes the other centre.
  // Counterclockwise from (0,0) to (8,0), R 5 gives (4,3) and R -5 gives (4,-3).
  double kSign = (r < 0.0 ? -1.0 : 1.0) * (counterClockwise ? 1.0 : -1.0);
  // A radius too short for the chord has no centre; the chord's midpoint keeps the numbers finite.
  auto root = [](double v) { return v > 0.0 ? std::sqrt(v) : 0.0; };
  if (dy != 0.0) {
    // The centre lies on the chord's perpendicular bisector, y = w * x + a. The test below turns
    // the sign just when the chord runs upward, dy > 0.
    const double w = -dx / dy;
    const double a = my - w * mx;
    if (w * dx < 0.0 || (w == 0.0 && dy > 0.0)) kSign = -kSign;
    const double cx = mx + kSign * root((r * r - (dx * dx + dy * dy) / 4.0) / (w * w + 1.0));
    return {cx, w * cx + a, start.z};
  }
  if (dx > 0.0) kSign = -kSign;
  return {mx, my - kSign * root(r * r - dx * dx / 4.0), start.z};
}

// True in just the cases where ArcCentre falls back on the R word.
bool CGCodeModalState::NoArcCentre() const {
  return arcCentresAbsolute ? !(iGiven && jGiven) : i == 0.0 && j == 0.0;
}

void CGCodeModalState::ScaleLengths(double factor) {
  for (GCodePoint* point : {&current, &shift}) {
    point->x *= factor;
    point->y *= factor;
    point->z *= factor;
  }
  feed *= factor;
}

void CGCodeModalState::EndCycle() {
  SetCycle(0, 0);
  // A Z or an R the ending block gives is its own move's or arc's.
  if (!zWord.found) {
    zWord.Clear();
    zNumberGiven = false;
  }
  if (!rGiven) {
    rWord.Clear();
    rNumberGiven = false;
  }
  ForgetCycleWords();
}

double CGCodeModalState::RLevel(double startLevel) const {
  if (!rNumberGiven) return startLevel;
  return incremental ? startLevel + rNumber : rNumber + shift.z;
}

// An incremental depth counts from the R level, not from the start: start 10, R -8 and Z -5 give
// an R level of 2 and a depth of -3.
double CGCodeModalState::CycleDepth(double startLevel) const {
  if (!zNumberGiven) return RLevel(startLevel);
  return incremental ? RLevel(startLevel) + zNumber : zNumber + shift.z;
}

// Codes are strung together as decimal digits: coolant 2 with aux3 at 1 gives 2 * 10 + 3 = 23. The
// result is 0 when neither applies.
int CGCodeModalState::AuxBeginCode() const {
  int code = 0;
  if (coolant == 1) code = 1;
  if (coolant == 2) code = code * 10 + 2;
  if (aux3 == 1) code = code * 10 + 3;
  return code;
}

// Coolant 3 gives 12, and aux3 at 2 makes that 123.
int CGCodeModalState::AuxEndCode() const {
  int code = coolant == 3 ? 12 : 0;
  if (aux3 == 2) code = code * 10 + 3;
  return code;
}
