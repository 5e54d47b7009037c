// The island pocket: levels cleared outward from the island in laps that grow by the step-over, the
// first level recorded and replayed above the last, then the finishing laps at full depth.

#include <algorithm>
#include <cmath>
#include <vector>

#include "events/EventMessage.h"
#include "framework/EventList.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/IslandEvents.h"
#include "geometry/Clearance.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoPoint.h"
#include "geometry/toolpaths/ContourAccess.h"

using namespace eventrecord;

namespace {

constexpr double kAboveLevel = kClearance;
constexpr double kBoundaryMargin = 0.0508;
constexpr int kOutsidePocketMessage = 9148;
constexpr int kLapCrossingMessage = 9216;

// The width of the contour's end points in X: the widest of several loops is the one around the rest.
double SpanX(EventList& contour) {
  double low = 1e300, high = -1e300;
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) break;
    for (const CGeoPoint& p : {element->GetStartPoint(), element->GetEndPoint()}) {
      low = std::min(low, p.x);
      high = std::max(high, p.x);
    }
  }
  return high - low;
}

}  // namespace

bool CIslandFamily::GrowLap(double step, int side, EventList& island, int& removed) {
  removed = 0;
  std::vector<EventList> pieces;
  if (OffsetContourPieces(step, side, island, pieces)) {
    if (pieces.empty()) return false;
    // A notch of the outline that the lap closes off stays behind as loops of their own: they are cut
    // out, and the lap grows on around the rest.
    std::size_t outer = 0;
    for (std::size_t k = 1; k < pieces.size(); ++k)
      if (SpanX(pieces[k]) > SpanX(pieces[outer])) outer = k;
    for (std::size_t k = 0; k < pieces.size(); ++k)
      if (k != outer) removed += pieces[k].Count();
    island = pieces[outer];
    return true;
  }
  if (!OffsetContour(step, side, island, true)) return false;
  TrimContourCorners(island);
  removed = RemoveContourLoops(island);
  if (removed > 0) TrimContourCorners(island);
  return true;
}

void CIslandFamily::WritePath(CModalState& modal, std::string& out) {
  const std::size_t entryLength = out.size();
  const double r = ToolRadius(modal.end.tool.value);
  const double feed = modal.end.feedRate.value, zFeed = modal.end.zFeedRate.value;
  const double finishFeed = modal.end.finishFeedRate.value;
  const double zRapid = modal.end.zRapid.value, floor = modal.start.pointZ.value;
  CGeoPosition running;
  modal.GetCurrentPosition(running);
  const double x1 = XBEG_PCKT.GetValueInUse() + (XBEG_PCKT.IsIncremental() ? running.x : 0.0);
  const double y1 = YBEG_PCKT.GetValueInUse() + (YBEG_PCKT.IsIncremental() ? running.y : 0.0);
  const double x2 = XEND_PCKT.GetValueInUse() + (XEND_PCKT.IsIncremental() ? x1 : 0.0);
  const double y2 = YEND_PCKT.GetValueInUse() + (YEND_PCKT.IsIncremental() ? y1 : 0.0);
  const double corner = CONRAD_PCKT.GetValueInUse();
  const double islandAllowance = FINCUT.GetValueInUse(), wallAllowance = FINCUT_PCKT.GetValueInUse();
  const bool ccw = IslandCounterClockwise(modal);
  const int direction = ccw ? 1 : 0;
  const int s = ccw ? 1 : -1;
  const int levels = std::max(PASSES.GetInt(), 1);
  const double step = PocketStepOver(r);
  const double levelStep = (zRapid - floor - FloorFinishDepth()) / levels;
  const double z1 = zRapid - levelStep;
  const int lastLevel = levels + (AddsFloorLevel() ? 1 : 0);
  const double wallOffset = wallAllowance + r;

  int refusal = 0;
  if (islandAllowance > r || wallAllowance > r) refusal = kAllowanceTooLargeMessage;
  else if (r < 0.001) refusal = kNoToolDiameterMessage;
  if (2 * corner > std::min(std::fabs(x2 - x1), std::fabs(y2 - y1))) refusal = kCornerRadiusTooLargeMessage;
  if (refusal == 0) refusal = CheckIsland(modal);
  // A step-over of nothing would never reach the wall.
  if (refusal == 0 && !(step > 0)) refusal = kPocketTooSmallMessage;
  if (refusal != 0) {
    ShowMessage(refusal);
    return;
  }
  const auto fail = [&](int message) {
    ShowMessage(message);
    out.resize(entryLength);
  };

  // The wall lap, and the boundary a little further in against which the growing laps are cut: the
  // pocket outline moved in by the offset, its corners rounded by what is left of the corner radius.
  const auto buildWall = [&](double offset, double z, EventList& contour) {
    contour.RemoveAll();
    const double lowX = std::min(x1, x2) + offset, highX = std::max(x1, x2) - offset;
    const double lowY = std::min(y1, y2) + offset, highY = std::max(y1, y2) - offset;
    BuildRectContour(lowX, lowY, highX, highY, std::max(corner - offset, 0.0), 0.0, direction, z, contour);
  };
  EventList wall, boundary, islandFinish, island, levelPath;
  buildWall(wallOffset, z1, wall);
  buildWall(wallOffset + kBoundaryMargin, z1, boundary);
  if (islandAllowance > 0 && !BuildIslandContour(modal, floor, r, islandFinish)) return fail(kPocketTooSmallMessage);

  const CModalState saved = modal;
  const std::size_t savePoint = out.size();
  CGeoPoint point, lapEnd;
  CGeoVector heading;
  // The laps around the island, growing until they meet the wall, then the wall lap.
  const double reach = std::hypot(x2 - x1, y2 - y1) + 2 * step;
  const int maximumLaps = static_cast<int>(std::min(reach / step, 100000.0)) + 2;
  // The laps grow until they meet the wall; a lap that crosses the one before, or (at the last level)
  // loses half of the lap before to the loops cut out of it, cannot be cut around: 9216.
  const auto growToTheWall = [&](double z, double levelFeed, EventList* record) {
    EventList pieces, boundaryPieces, previous;
    const bool lastLevel = record == nullptr;
    for (int lap = 0; lap < maximumLaps; ++lap) {
      CopyContour(island, &previous);
      int removed = 0;
      if (!GrowLap(step, s, island, removed)) break;
      if (lastLevel && removed > 0 && removed >= previous.Count() / 2) return kLapCrossingMessage;
      if (!TestContoursCross(previous, island)) return kLapCrossingMessage;
      pieces.RemoveAll();
      const bool crossed = CopyContourAndSplit(island, &pieces, boundary);
      const bool inside = ExcludeElementsOutside(x1, y1, x2, y2, corner, pieces, wallOffset + kBoundaryMargin);
      if (crossed) {
        boundaryPieces.RemoveAll();
        CopyContourAndSplit(boundary, &boundaryPieces, island);
        WriteLapOfTwoContours(modal, out, z, levelFeed, pieces, boundaryPieces, point, heading, record);
        ShowToolPathMessages();
      } else if (inside) {
        WriteLapFromRay(modal, out, z, levelFeed, pieces, point, ccw, heading, false, false, direction, record);
        ShowToolPathMessages();
        heading = CGeoVector(point.x - lapEnd.x, point.y - lapEnd.y, 0);
        lapEnd = point;
      }
      if (!inside) break;
    }
    WriteLapFromRay(modal, out, z, levelFeed, wall, point, ccw, heading, true, false, direction, record);
    ShowToolPathMessages();
    return 0;
  };
  const auto islandLap = [&](double z, double levelFeed, EventList* record) {
    WriteLapFromRay(modal, out, z, levelFeed, island, point, ccw, heading, false, false, direction, record);
    ShowToolPathMessages();
    lapEnd = point;
  };

  bool firstEntry = true;
  // A level after the first is entered from above: the tool rises to the Z rapid where it stands and
  // crosses there, since the island stands between the wall lap's end and the next entry.
  const auto enterLevel = [&](double from, double z, EventList& path) {
    const CGeoElement* first = path.Count() > 0 ? ElementAt(path, 0) : nullptr;
    if (!firstEntry && first != nullptr) {
      const CGeoPoint here = modal.GetCurrentPosition();
      const CGeoPoint entry = first->GetStartPoint();
      WriteRapidMove(modal, out, here.x, here.y, zRapid);
      WriteRapidMove(modal, out, entry.x, entry.y, zRapid);
    }
    WritePassEntry(modal, out, from, z, zFeed, RampsIn(), r, path, firstEntry);
  };

  const int startPass = StartPass(lastLevel);
  double fromZ = zRapid;
  if (lastLevel > 1) {
    point = lapEnd = CGeoPoint(0, 0, 0);
    heading = CGeoVector(0, 0, 0);
    if (!BuildIslandContour(modal, z1, islandAllowance + r, island)) return fail(kPocketTooSmallMessage);
    islandLap(z1, feed, &levelPath);
    if (const int refusal = growToTheWall(z1, feed, &levelPath)) return fail(refusal);
    for (int i = 1; i < lastLevel; ++i) {
      const double z = z1 - (i - 1) * levelStep;
      if (i < startPass) continue;
      if (i == startPass && i != 1) fromZ = z + levelStep + kAboveLevel;
      enterLevel(fromZ, z, levelPath);
      fromZ = z + kAboveLevel;
      WriteContourPass(modal, out, z, feed, levelPath);
      ShowToolPathMessages();
    }
  }

  if (lastLevel == startPass && lastLevel != 1) fromZ = levelStep + floor + kAboveLevel;
  point = lapEnd = CGeoPoint(0, 0, 0);
  heading = CGeoVector(0, 0, 0);
  for (EventList* contour : {&islandFinish, &boundary, &wall}) SetContourZ(floor, *contour);
  island.RemoveAll();
  if (!BuildIslandContour(modal, floor, islandAllowance + r, island)) return fail(kPocketTooSmallMessage);
  if (!IsContourInsideAndClear(x1, y1, x2, y2, corner, wallOffset, island, boundary))
    return fail(kOutsidePocketMessage);
  if (lastLevel == 1) fromZ = zRapid;
  const bool floorFinish = AddsFloorLevel();
  if (floorFinish) ChangeSpeed(modal, out, FINRPM.GetValueInUse());
  const double levelFeed = floorFinish ? finishFeed : feed;
  enterLevel(fromZ, floor, island);
  islandLap(floor, levelFeed, nullptr);
  if (islandAllowance > 0) {
    if (!floorFinish) ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    if (IsFinishOnly()) {
      out.resize(savePoint);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, zRapid, zFeed, point.x, point.y, floor);
    }
    WriteLapFromRay(modal, out, floor, finishFeed, islandFinish, point, ccw, heading, false, true, ccw ? 0 : 1,
                    nullptr);
    ShowToolPathMessages();
    lapEnd = point;
    if (!floorFinish) ChangeSpeed(modal, out, RPM.GetValueInUse());
  }
  if (const int refusal = growToTheWall(floor, levelFeed, nullptr)) return fail(refusal);
  if (wallAllowance != 0) {
    if (!floorFinish) ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    EventList wallFinish;
    buildWall(r, floor, wallFinish);
    WriteLapFromRay(modal, out, floor, finishFeed, wallFinish, point, ccw, heading, true, true, direction, nullptr);
    ShowToolPathMessages();
  }
}
