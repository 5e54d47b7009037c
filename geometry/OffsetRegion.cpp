#include "geometry/OffsetRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "geometry/OffsetCurveGrid.h"
#include "geometry/OffsetCurveTree.h"
#include "geometry/OffsetKeptExtent.h"
#include "geometry/OffsetSides.h"
#include "geometry/Turns.h"

namespace {

using turns::kPi;
// Points closer than this are one point (mm).
constexpr double kSamePoint = 1e-9;
// Crossings of neighbours this near their common end are the joint itself (tangent joints give
// crossings whose position is only known to about this).
constexpr double kJointReach = 1e-6;
// A piece is kept when its middle keeps the distance up to this (mm); a kept piece keeps it
// exactly, a cut piece comes nearer by much more except at a mere touch.
constexpr double kKeepSlack = 1e-7;
// Pieces shorter than this are dropped and their ends become one point.
constexpr double kShortestPiece = 1e-7;
// Elements this much further than the distance (mm) still count as at the distance.
constexpr double kAtDistance = 1e-6;
// How far beyond the tip of a spike its side is judged (mm).
constexpr double kTipProbe = 1e-4;
// Kept pieces no loop can pass are dropped up to this length (mm).
constexpr double kDanglingPiece = 1e-4;
// Points of the raw offset keep the distance from the element they come from to within this (mm).
constexpr double kRounding = 1e-9;

double Dot(OffsetPoint a, OffsetPoint b) { return a.x * b.x + a.y * b.y; }
OffsetPoint LeftNormal(OffsetPoint t) { return {-t.y, t.x}; }

class UnionFind {
public:
  int Add() {
    parent.push_back(static_cast<int>(parent.size()));
    return parent.back();
  }
  int Find(int i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  }
  void Join(int a, int b) { parent[Find(a)] = Find(b); }
  size_t Count() const { return parent.size(); }

private:
  std::vector<int> parent;
};

// The contour with a short line across every gap between neighbours, so that every joint is one
// point.
std::vector<OffsetCurve> CloseGaps(const std::vector<OffsetCurve>& contour) {
  std::vector<OffsetCurve> closed;
  closed.reserve(contour.size() + 4);
  for (size_t i = 0; i < contour.size(); ++i) {
    if (contour[i].Length() <= kSamePoint) continue;
    closed.push_back(contour[i]);
    const OffsetCurve& next = contour[(i + 1) % contour.size()];
    if (OffsetDistance(contour[i].end, next.start) > 1e-7)
      closed.push_back(OffsetCurve::Line(contour[i].end, next.start));
  }
  return closed;
}

// The element moved sideways; an arc shrunk past its centre comes out on the far side of it (its
// points are all nearer to the contour than the distance and are cut away later). False when
// nothing is left of it.
bool OffsetCurveElement(const OffsetCurve& element, double distance, int leftSign, OffsetCurve& out) {
  if (!element.arc) {
    const OffsetPoint n = LeftNormal(element.TangentAt(0));
    const double s = leftSign * distance;
    out = OffsetCurve::Line({element.start.x + s * n.x, element.start.y + s * n.y},
                            {element.end.x + s * n.x, element.end.y + s * n.y});
    return true;
  }
  // The left normal of a counter-clockwise arc points to its centre.
  const double radius = element.radius - leftSign * distance * (element.sweep >= 0 ? 1 : -1);
  if (std::fabs(radius) <= kSamePoint) return false;
  if (radius > 0)
    out = OffsetCurve::Arc(element.center, radius, element.startAngle, element.sweep);
  else
    out = OffsetCurve::Arc(element.center, -radius, element.startAngle + kPi, element.sweep);
  return true;
}

// Where the contour runs out to a tip and straight back along itself, whether the point just
// beyond the tip lies on the side the offset goes to: the tip of a spike standing out of the
// region when the region grows, the end of a slit cut into it when it shrinks. Only then does the
// offset go round the tip.
bool RoundsTheTip(const std::vector<OffsetCurve>& contour, const OffsetCurve& before, int leftSign) {
  const OffsetPoint t = before.TangentAt(1);
  const double reach = std::min(kTipProbe, before.Length() / 2);
  return OnTheOffsetSide({before.end.x + reach * t.x, before.end.y + reach * t.y}, contour,
                         leftSign);
}

// The arc about the vertex between two elements from the end of the first's offset to the start
// of the second's: the short way, in the direction the contour turns there.
bool OffsetCornerArc(const std::vector<OffsetCurve>& contour, const OffsetCurve& before,
               const OffsetCurve& after, double distance, int leftSign, OffsetCurve& out) {
  const OffsetPoint t1 = before.TangentAt(1);
  const OffsetPoint t2 = after.TangentAt(0);
  const double cross = Cross(t1, t2);
  const double dot = Dot(t1, t2);
  double turn = std::atan2(cross, dot);
  // A reversal goes round the tip, or else back along the spike, where all of it is cut away.
  if (dot < 0 && std::fabs(cross) < 1e-12)
    turn = RoundsTheTip(contour, before, leftSign) ? -leftSign * kPi : leftSign * kPi;
  if (std::fabs(turn) * distance <= kSamePoint) return false;
  const OffsetPoint n1 = LeftNormal(t1);
  const double startAngle = std::atan2(leftSign * n1.y, leftSign * n1.x);
  out = OffsetCurve::Arc(before.end, distance, startAngle, turn);
  return true;
}

// The raw offset; sources gets the contour element each raw element comes from (a corner arc
// from the element before its vertex).
std::vector<OffsetCurve> RawOffset(const std::vector<OffsetCurve>& contour, double distance,
                                   int leftSign, std::vector<int>& sources) {
  std::vector<OffsetCurve> raw;
  raw.reserve(2 * contour.size());
  sources.clear();
  sources.reserve(2 * contour.size());
  for (size_t i = 0; i < contour.size(); ++i) {
    OffsetCurve curve;
    if (OffsetCurveElement(contour[i], distance, leftSign, curve)) {
      raw.push_back(curve);
      sources.push_back(static_cast<int>(i));
    }
    if (OffsetCornerArc(contour, contour[i], contour[(i + 1) % contour.size()], distance, leftSign,
                  curve)) {
      raw.push_back(curve);
      sources.push_back(static_cast<int>(i));
    }
  }
  return raw;
}

// A point where raw element `element` is cut, at parameter t.
struct Split {
  int element;
  int node;
  double t;
};

// The part of raw element `source` between the parameters t0 and t1.
struct Piece {
  double t0, t1;
  int source;
  int from, to;
  bool used = false;
};

// Whether the piece whose middle is p is kept: p keeps the distance from the contour, and lies on
// the side the offset goes to. Only beside a spike or a slit of no width can a point that keeps
// the distance lie off that side (the offset of the spike's one face runs along its other face at
// the full distance), and only then does it lie off the wrong side of an element at the distance;
// elsewhere such a point has some other element nearer. The contour's winding about p decides
// there.
bool KeepsPiece(OffsetPoint p, const std::vector<OffsetCurve>& contour, const OffsetCurveTree& tree,
                double distance, int leftSign) {
  bool wrongSide = false;
  const bool keeps = tree.ForEachNear(p, distance + kAtDistance, [&](int i) {
    const double away = contour[i].DistanceTo(p);
    if (!(away >= distance - kKeepSlack)) return false;
    if (away < distance + kAtDistance && IsOffTheWrongSideOf(contour[i], p, leftSign))
      wrongSide = true;
    return true;
  });
  return keeps && (!wrongSide || OnTheOffsetSide(p, contour, leftSign));
}

// Joints of the raw offset at one point are one node: the raw offset passes there twice (the
// offset of the edge a spike stands on meets itself below the spike, and ends that only touch
// are no crossing).
void JoinMeetingJoints(const std::vector<OffsetCurve>& raw, UnionFind& nodes) {
  std::vector<int> order(raw.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return raw[a].start.x < raw[b].start.x; });
  for (size_t i = 0; i < order.size(); ++i) {
    const OffsetPoint p = raw[order[i]].start;
    for (size_t j = i + 1; j < order.size() && raw[order[j]].start.x - p.x <= kSamePoint; ++j) {
      if (OffsetDistance(p, raw[order[j]].start) <= kSamePoint) nodes.Join(order[j], order[i]);
    }
  }
}

// Nodes 0 .. n-1 are the joints of the raw offset (raw element k runs from node k to k + 1);
// crossings add nodes; near points become one node.
std::vector<Piece> SplitAtCrossings(const std::vector<OffsetCurve>& raw,
                                     const std::vector<Extent>& extents, UnionFind& nodes) {
  const int n = static_cast<int>(raw.size());
  for (int k = 0; k < n; ++k) nodes.Add();
  JoinMeetingJoints(raw, nodes);
  std::vector<Split> splits;
  splits.reserve(4 * static_cast<size_t>(n));
  std::vector<OffsetCurve> alive;
  std::vector<int> aliveIndex;
  alive.reserve(n);
  aliveIndex.reserve(n);
  for (int k = 0; k < n; ++k) {
    if (extents[k].Empty()) continue;
    splits.push_back({k, k, 0.0});
    splits.push_back({k, (k + 1) % n, 1.0});
    alive.push_back(raw[k].Piece(extents[k].from, extents[k].to));
    aliveIndex.push_back(k);
  }
  const auto place = [&](int k, double t, int node) {
    const double length = raw[k].Length();
    if (t * length <= kSamePoint)
      nodes.Join(node, k);
    else if ((1 - t) * length <= kSamePoint)
      nodes.Join(node, (k + 1) % n);
    else
      splits.push_back({k, node, t});
  };
  const OffsetCurveGrid grid(alive, kSamePoint);
  std::vector<OffsetCrossing> crossings;
  grid.ForEachPair([&](int a, int b) {
    const int i = aliveIndex[a], j = aliveIndex[b];
    crossings.clear();
    CrossCurves(raw[i], raw[j], crossings);
    for (const OffsetCrossing& c : crossings) {
      const OffsetPoint p = raw[i].At(c.onA);
      if (j == i + 1 && OffsetDistance(p, raw[i].end) <= kJointReach) continue;
      if (i == 0 && j == n - 1 && OffsetDistance(p, raw[i].start) <= kJointReach) continue;
      const int node = nodes.Add();
      place(i, c.onA, node);
      place(j, c.onB, node);
    }
  });
  std::sort(splits.begin(), splits.end(), [](const Split& a, const Split& b) {
    return a.element != b.element ? a.element < b.element : a.t < b.t;
  });
  std::vector<Piece> pieces;
  pieces.reserve(splits.size());
  for (size_t from = 0, s = 1; s < splits.size(); ++s) {
    if (splits[s].element != splits[from].element) {
      from = s;
      continue;
    }
    const int k = splits[s].element;
    if ((splits[s].t - splits[from].t) * raw[k].Length() <= kShortestPiece) {
      nodes.Join(splits[s].node, splits[from].node);
      continue;
    }
    pieces.push_back({splits[from].t, splits[s].t, k, splits[from].node, splits[s].node});
    from = s;
  }
  return pieces;
}

// Of kept pieces (those not yet used) that run between the same two nodes, those whose middle comes
// nearer to the contour than the distance by more than rounding (comesNearer) are left out while
// one that keeps it stays: two raw elements that meet at a very small angle cross twice close
// together, and the inner piece of the lens keeps the distance within the slack though it is cut.
template <class ComesNearer>
void DropLensPieces(std::vector<Piece>& pieces, ComesNearer&& comesNearer) {
  std::vector<int> order;
  for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
    if (!pieces[p].used) order.push_back(p);
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return pieces[a].from != pieces[b].from ? pieces[a].from < pieces[b].from
                                            : pieces[a].to < pieces[b].to;
  });
  for (size_t first = 0, last = 1; first < order.size(); first = last++) {
    while (last < order.size() && pieces[order[last]].from == pieces[order[first]].from &&
           pieces[order[last]].to == pieces[order[first]].to)
      ++last;
    if (last - first < 2) continue;
    std::vector<int> nearer;
    for (size_t k = first; k < last; ++k) {
      if (comesNearer(pieces[order[k]])) nearer.push_back(order[k]);
    }
    if (nearer.size() == last - first) continue;
    for (int p : nearer) pieces[p].used = true;
  }
}

// Kept pieces (those not yet used) that no closed loop can pass, because nothing kept arrives at
// their start or leaves their end, are left out when they are this short (mm), or when their
// middle comes nearer to the contour than the distance by more than rounding (comesNearer): such
// a piece beside a crossing of raw elements meeting at a small angle keeps the distance within the
// slack though it is cut, and the smaller the angle (the shorter the contour's elements), the
// longer it is. Any other stays, and the loops then fail to close.
template <class ComesNearer>
void DropDanglingPieces(std::vector<Piece>& pieces, const std::vector<OffsetCurve>& raw,
                        size_t nodeCount, ComesNearer&& comesNearer) {
  std::vector<int> in(nodeCount), out(nodeCount);
  for (const Piece& piece : pieces) {
    if (piece.used) continue;
    ++out[piece.from];
    ++in[piece.to];
  }
  const auto dangles = [&](const Piece& piece) {
    return !piece.used && (in[piece.from] == 0 || out[piece.to] == 0) &&
           ((piece.t1 - piece.t0) * raw[piece.source].Length() <= kDanglingPiece ||
            comesNearer(piece));
  };
  std::vector<int> open;
  for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
    if (dangles(pieces[p])) open.push_back(p);
  }
  if (open.empty()) return;
  std::vector<std::vector<int>> arriving(nodeCount), leaving(nodeCount);
  for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
    if (pieces[p].used) continue;
    leaving[pieces[p].from].push_back(p);
    arriving[pieces[p].to].push_back(p);
  }
  while (!open.empty()) {
    Piece& piece = pieces[open.back()];
    open.pop_back();
    if (!dangles(piece)) continue;
    piece.used = true;
    --out[piece.from];
    --in[piece.to];
    // Its neighbours may dangle now.
    for (int p : arriving[piece.from]) open.push_back(p);
    for (int p : leaving[piece.to]) open.push_back(p);
  }
}


// Joins pieces of one raw element that follow each other in a loop back into one curve.
std::vector<OffsetCurve> RejoinPieces(const std::vector<const Piece*>& chain,
                                      const std::vector<OffsetCurve>& raw) {
  std::vector<const Piece*> order = chain;
  // Starts the loop at a break between raw elements, so that no run is cut by the loop's start.
  for (size_t r = 0; r < order.size(); ++r) {
    const Piece& last = *order.back();
    const Piece& first = *order.front();
    if (last.source != first.source || last.t1 != first.t0) break;
    std::rotate(order.begin(), order.end() - 1, order.end());
  }
  std::vector<OffsetCurve> loop;
  for (size_t k = 0; k < order.size();) {
    size_t m = k;
    while (m + 1 < order.size() && order[m + 1]->source == order[k]->source &&
           order[m + 1]->t0 == order[m]->t1)
      ++m;
    loop.push_back(raw[order[k]->source].Piece(order[k]->t0, order[m]->t1));
    k = m + 1;
  }
  return loop;
}

}  // namespace

bool OffsetRegion(const std::vector<OffsetCurve>& input, double distance, int leftSign,
                  std::vector<std::vector<OffsetCurve>>& loops) {
  loops.clear();
  const std::vector<OffsetCurve> contour = CloseGaps(input);
  if (contour.empty() || !(distance > 0)) return false;
  std::vector<int> sources;
  const std::vector<OffsetCurve> raw = RawOffset(contour, distance, leftSign, sources);
  if (raw.empty()) return true;
  const OffsetCurveTree contourTree(contour);
  const KeptExtentFinder keptExtents(contour, contourTree, distance);
  std::vector<Extent> extents(raw.size());
  for (size_t k = 0; k < raw.size(); ++k) extents[k] = keptExtents.Find(raw[k], sources[k]);
  UnionFind nodes;
  std::vector<Piece> pieces = SplitAtCrossings(raw, extents, nodes);

  for (Piece& piece : pieces) {
    piece.from = nodes.Find(piece.from);
    piece.to = nodes.Find(piece.to);
    const OffsetPoint middle = raw[piece.source].At((piece.t0 + piece.t1) / 2);
    piece.used = !KeepsPiece(middle, contour, contourTree, distance, leftSign);
  }
  const auto comesNearer = [&](const Piece& piece) {
    const OffsetPoint middle = raw[piece.source].At((piece.t0 + piece.t1) / 2);
    return !contourTree.KeepsDistance(middle, distance - kRounding);
  };
  DropLensPieces(pieces, comesNearer);
  DropDanglingPieces(pieces, raw, nodes.Count(), comesNearer);
  std::vector<std::vector<int>> leaving(nodes.Count());
  for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
    if (!pieces[p].used) leaving[pieces[p].from].push_back(p);
  }

  // Walks the kept pieces into loops. Where several pieces leave one node (the region touches
  // itself there) the walk turns most towards the region, so that touching loops stay apart.
  for (Piece& first : pieces) {
    if (first.used) continue;
    std::vector<const Piece*> chain;
    Piece* piece = &first;
    bool closed = false;
    for (size_t steps = 0; steps <= pieces.size(); ++steps) {
      piece->used = true;
      chain.push_back(piece);
      if (piece->to == first.from) {
        closed = true;
        break;
      }
      Piece* best = nullptr;
      double bestTurn = 0;
      int choices = 0;
      for (int candidate : leaving[piece->to]) {
        if (!pieces[candidate].used) ++choices;
      }
      for (int candidate : leaving[piece->to]) {
        Piece& next = pieces[candidate];
        if (next.used) continue;
        if (choices == 1) {
          best = &next;
          break;
        }
        const OffsetPoint in = raw[piece->source].TangentAt(piece->t1);
        const OffsetPoint out = raw[next.source].TangentAt(next.t0);
        const double turn = leftSign * std::atan2(Cross(in, out), Dot(in, out));
        if (best == nullptr || turn > bestTurn) {
          best = &next;
          bestTurn = turn;
        }
      }
      if (best == nullptr) break;
      piece = best;
    }
    if (!closed) return false;
    std::vector<OffsetCurve> loop = RejoinPieces(chain, raw);
    if (std::fabs(OffsetSignedArea(loop)) > 1e-9) loops.push_back(std::move(loop));
  }
  return true;
}
