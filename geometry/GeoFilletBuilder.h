#pragma once
// Joining offset elements at their corners, and the fillet arc of a corner. The operations change
// the elements they are given; callers that want to keep them pass copies.

#include "geometry/GeoArc.h"

class CGeoOffsetSpec;

// Connects a (before the corner) to b (after it) at the offset of offset on side: overlapping offsets
// are cut back to their crossing, parting ones are joined by arc; otherwise arc is marked
// degenerate. corner is the corner point (default: b's start before any change).
bool ConnectElements(CGeoElement& a, CGeoElement& b, const CGeoOffsetSpec& offset, OffsetSide side,
                     CGeoArc& arc, const CGeoPoint* corner = nullptr);
bool ConnectWithRadius(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side, CGeoArc& arc,
                       const CGeoPoint* corner = nullptr);
CGeoVector GetOffsetDirection(const CGeoElement& a, const CGeoElement& b);
bool OffsetOnce(CGeoElement& element, const CGeoOffsetSpec& offset, OffsetSide side);
// Moves a's end and b's start to the midpoint of a(ta) and b(tb).
void TrimToIntersection(CGeoElement& a, CGeoElement& b, double ta, double tb);
// The arc from a's end to b's start about centre, accepted only when it is tangent to both.
void MakeCornerArc(CGeoElement& a, CGeoElement& b, const CGeoPoint& centre, CGeoArc& arc);

class CGeoFilletBuilder {
public:
  virtual ~CGeoFilletBuilder() = default;

  // The fillet arc of the corner between a and b; the elements stay as they are.
  bool FilletWith(CGeoElement& a, CGeoElement& b, double radius, CGeoArc& arcOut);
  // The fillet arc, with a and b trimmed to its ends.
  bool FilletAndTrim(CGeoElement& a, CGeoElement& b, double radius, CGeoArc& arcOut);

private:
  bool Start(CGeoElement& a, CGeoElement& b, double filletRadius, CGeoArc& arcOut, bool& done);
  bool Build(CGeoArc& arcOut);
  bool Solve();
  CGeoVector GetPlaneNormal() const;
  bool TryFilletSide(const CGeoOffsetSpec& offset, OffsetMode mode);

  CGeoElement* first = nullptr;
  CGeoElement* second = nullptr;
  double radius = 0;
  CGeoArc arc;
  double firstParam = 0;
  double secondParam = 0;
};
