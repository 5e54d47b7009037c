#include "geometry/OffsetRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "geometry/OffsetCurveGrid.h"
#include "geometry/OffsetCurveTree.h"

namespace {

constexpr double kPi = std::numbers::pi;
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

double Cross(OffsetPoint a, OffsetPoint b) { return a.x * b.y - a.y * b.x; }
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
bool OffsetElement(const OffsetCurve& element, double distance, int leftSign, OffsetCurve& out) {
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

// The arc about the vertex between two elements from the end of the first's offset to the start
// of the second's: the short way, in the direction the contour turns there.
bool CornerArc(const OffsetCurve& before, const OffsetCurve& after, double distance, int leftSign,
               OffsetCurve& out) {
  const OffsetPoint t1 = before.TangentAt(1);
  const OffsetPoint t2 = after.TangentAt(0);
  const double cross = Cross(t1, t2);
  const double dot = Dot(t1, t2);
  double turn = std::atan2(cross, dot);
  // A reversal goes round the tip.
  if (dot < 0 && std::fabs(cross) < 1e-12) turn = -leftSign * kPi;
  if (std::fabs(turn) * distance <= kSamePoint) return false;
  const OffsetPoint n1 = LeftNormal(t1);
  const double startAngle = std::atan2(leftSign * n1.y, leftSign * n1.x);
  out = OffsetCurve::Arc(before.end, distance, startAngle, turn);
  return true;
}

std::vector<OffsetCurve> RawOffset(const std::vector<OffsetCurve>& contour, double distance,
                                   int leftSign) {
  std::vector<OffsetCurve> raw;
  raw.reserve(2 * contour.size());
  for (size_t i = 0; i < contour.size(); ++i) {
    OffsetCurve curve;
    if (OffsetElement(contour[i], distance, leftSign, curve)) raw.push_back(curve);
    if (CornerArc(contour[i], contour[(i + 1) % contour.size()], distance, leftSign, curve))
      raw.push_back(curve);
  }
  return raw;
}

// A raw element none of whose points keeps the distance: samples that all come nearer than the
// distance by more than half their spacing (the distance changes no faster than the position).
// Leaving such elements out of the crossings changes no kept piece, and spares the many
// crossings of the corner arcs of a large offset.
bool IsCutAway(const OffsetCurve& curve, const OffsetCurveTree& contour, double distance) {
  const int samples =
      std::clamp(static_cast<int>(std::ceil(8 * curve.Length() / distance)), 2, 16);
  const double limit = distance - curve.Length() / samples / 2 - kKeepSlack;
  if (!(limit > 0)) return false;
  for (int k = 0; k <= samples; ++k) {
    if (contour.KeepsDistance(curve.At(static_cast<double>(k) / samples), limit))
      return false;
  }
  return true;
}

// A point where raw element `element` is cut, at parameter t.
struct Split {
  int element;
  double t;
  int node;
};

// The part of raw element `source` between the parameters t0 and t1.
struct Piece {
  int source;
  double t0, t1;
  int from, to;
  bool used = false;
};

// Nodes 0 .. n-1 are the joints of the raw offset (raw element k runs from node k to k + 1);
// crossings add nodes; near points become one node.
std::vector<Piece> SplitAtCrossings(const std::vector<OffsetCurve>& raw,
                                     const std::vector<bool>& cutAway, UnionFind& nodes) {
  const int n = static_cast<int>(raw.size());
  for (int k = 0; k < n; ++k) nodes.Add();
  std::vector<Split> splits;
  splits.reserve(4 * static_cast<size_t>(n));
  std::vector<OffsetCurve> alive;
  std::vector<int> aliveIndex;
  for (int k = 0; k < n; ++k) {
    if (cutAway[k]) continue;
    splits.push_back({k, 0.0, k});
    splits.push_back({k, 1.0, (k + 1) % n});
    alive.push_back(raw[k]);
    aliveIndex.push_back(k);
  }
  const auto place = [&](int k, double t, int node) {
    const double length = raw[k].Length();
    if (t * length <= kSamePoint)
      nodes.Join(node, k);
    else if ((1 - t) * length <= kSamePoint)
      nodes.Join(node, (k + 1) % n);
    else
      splits.push_back({k, t, node});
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
    pieces.push_back({k, splits[from].t, splits[s].t, splits[from].node, splits[s].node});
    from = s;
  }
  return pieces;
}


double SignedArea(const std::vector<OffsetCurve>& loop) {
  double area = 0;
  for (const OffsetCurve& c : loop) {
    area += Cross(c.start, c.end) / 2;
    if (c.arc) area += c.radius * c.radius * (c.sweep - std::sin(c.sweep)) / 2;
  }
  return area;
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
  const std::vector<OffsetCurve> raw = RawOffset(contour, distance, leftSign);
  if (raw.empty()) return true;
  const OffsetCurveTree contourTree(contour);
  std::vector<bool> cutAway(raw.size());
  for (size_t k = 0; k < raw.size(); ++k) cutAway[k] = IsCutAway(raw[k], contourTree, distance);
  UnionFind nodes;
  std::vector<Piece> pieces = SplitAtCrossings(raw, cutAway, nodes);

  std::vector<std::vector<int>> leaving(nodes.Count());
  for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
    Piece& piece = pieces[p];
    piece.from = nodes.Find(piece.from);
    piece.to = nodes.Find(piece.to);
    const OffsetPoint middle = raw[piece.source].At((piece.t0 + piece.t1) / 2);
    if (!contourTree.KeepsDistance(middle, distance - kKeepSlack)) {
      piece.used = true;
      continue;
    }
    leaving[piece.from].push_back(p);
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
      const OffsetPoint in = raw[piece->source].TangentAt(piece->t1);
      Piece* best = nullptr;
      double bestTurn = 0;
      for (int candidate : leaving[piece->to]) {
        Piece& next = pieces[candidate];
        if (next.used) continue;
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
    if (std::fabs(SignedArea(loop)) > 1e-9) loops.push_back(std::move(loop));
  }
  return true;
}
