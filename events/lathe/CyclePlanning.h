#pragma once
// The roughing cycle's geometry: a finished profile and the closing chain that leads from its end
// back to its start, both contours in the radius frame (x the radius, y the Z). From them come the
// kind of cycle (which way the stock lies), the side the passes start from, the checks that the
// profile can be roughed, and the table of passes: one straight line per pass at a constant X (passes
// along Z) or Z (passes along X), cut into the segments where it crosses the material.

#include <vector>

// Crossings this near an element's ends (as a parameter of the element) are its joints.
constexpr double kEndParameter = 0.001;

class CGeoElement;
class CGeoLine;
class EventList;

namespace lathecycle {

struct Box {
  double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// False when an element of the contour cannot be reached or it has none.
bool ContourBox(EventList& contour, Box& box);
// The smallest box holding both.
Box Overall(const Box& a, const Box& b);

// 0 to 3: outside (0) or inside (1) turning and facing from +Z (2) or -Z (3) as the chain shows.
int ClassifyCycle(EventList& profile, EventList& chain, bool negativeX);

struct StartSide {
  int side = 1;       // the offset side of the profile passes: -1 when near, else +1
  bool near = false;  // the start-side flag
};
StartSide GetStartSide(int kind, bool negativeX, const Box& overall, EventList& profile);

struct DirectionFlags {
  bool zSide = false, xSide = false, xBase = false, zBase = false;
};
DirectionFlags GetCycleDirectionFlags(int kind, bool a, bool negativeX);

// The material's extent across the passes: along Z passes measure in X, along X passes in Z.
double MaterialExtent(bool alongX, const DirectionFlags& flags, const Box& profile, const Box& chain);
// Depth mode: the highest pass index; passes mode: the depth of a pass.
int ComputePassCount(double extent, double passDepth);
double ComputePassDepth(double extent, int passes);

// The checks, in the order they are made: true is the good answer.
bool IsRoughable(EventList& profile, bool depthMode, double passDepth, int passes);
bool IsChainMonotonic(EventList& chain);
bool IsChainClosed(EventList& profile, EventList& chain);

struct PassPoint {
  double x = 0, z = 0, angle = 0;
  bool done = false;
  bool chain = false;
};

// The points where one pass line crosses the work contour, sorted along the pass; consecutive pairs
// are the segments to cut, the tool entering at the first point of a pair.
class CyclePassTable {
public:
  static constexpr int kCapacity = 100;

  void Reset(bool alongX, bool a, bool negativeX, int kind);
  // False when the table is full.
  bool AddPoint(const PassPoint& point);
  // Pairs closer than 0.0254 are marked done.
  void DropShortSegments();
  bool IsUsable() const;
  int OpenCount() const;

  struct Segment {
    int first = -1;
    PassPoint entry, exit, approach;
  };
  // The first pair not done; false when none is left. The approach point stands 0.508 off the
  // entry, outside the stock, when the entry lies on the closing chain.
  bool FindNextSegment(Segment& segment, const DirectionFlags& flags) const;
  void MarkDone(const Segment& segment);

  bool alongX = false;
  bool flagA = false;
  bool negativeX = false;
  int kind = 0;
  std::vector<PassPoint> points;

private:
  bool Precedes(const PassPoint& a, const PassPoint& b) const;
};

struct PassPlan {
  std::vector<CyclePassTable> passes;
  int stored = 0;
};

// The pass tables from the highest index N down to 0, each line one depth further from the base.
PassPlan BuildPassTables(EventList& profile, EventList& chain, const Box& profileBox, const Box& chainBox,
                         double depth, int highestIndex, bool alongX, bool a, int kind, bool depthMode);

// The closing chain joined to the profile offset by the tool radius r, at the profile's end and at its
// start; false when a probe crosses the chain twice there.
bool JoinChainToProfile(double r, EventList& profile, EventList& chain);
// True when the line crosses an element of the contour inside that element, past its own start.
bool CrossesContour(const CGeoLine& line, EventList& contour);
// Elements of the chain no longer than `length` that turn towards `side` are a notch the tool cannot
// enter: they are dropped and the chain closed over them. False when an element cannot be reached.
bool RemoveContourNotches(EventList& chain, int side, double length);
// The element put in at the index (the count appends).
bool InsertElement(EventList& contour, int index, const CGeoElement& element);

}  // namespace lathecycle
