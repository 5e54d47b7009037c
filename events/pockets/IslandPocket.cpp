// The island pocket: levels cleared outward from the island in laps that grow by the step-over, the
// first level recorded and replayed above the last, then the finishing laps at full depth.

#include <algorithm>
#include <cmath>
#include <vector>

#include "events/EventMessage.h"
#include "events/pockets/PocketLevels.h"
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

// The island pocket's write, step by step: the checks, the wall and boundary, the levels above the floor
// (the first recorded and replayed), then the floor level and the finishing laps. It keeps where the tool
// stands and the contours between the steps.
class IslandPocketWriter {
public:
  IslandPocketWriter(CIslandFamily& event, CModalState& modal, std::string& out);
  void Write();

private:
  int CheckGeometry();
  // The wall lap, the boundary inside it and the island's finishing lap; false when the island has none.
  bool BuildWallAndBoundary();
  // The levels above the floor: the first is grown to the wall and recorded, then each level replays it.
  int WriteUpperLevels();
  int WriteFloorLevel();
  // The wall lap, and the boundary a little further in against which the growing laps are cut: the
  // pocket outline moved in by the offset, its corners rounded by what is left of the corner radius.
  void BuildWall(double offset, double z, EventList& contour) const;
  // The laps grow until they meet the wall; a lap that crosses the one before, or (at the last level)
  // loses half of the lap before to the loops cut out of it, cannot be cut around: 9216.
  int GrowToTheWall(double z, double levelFeed, EventList* record);
  void WriteIslandLap(double z, double levelFeed, EventList* record);
  // A level after the first is entered from above: the tool rises to the Z rapid where it stands and
  // crosses there, since the island stands between the wall lap's end and the next entry.
  void EnterLevel(double from, double z, EventList& path);
  void StartAtOrigin();

  CIslandFamily& event;
  CModalState& modal;
  std::string& out;
  const std::size_t entryLength;
  double toolRadius = 0, feed = 0, zFeed = 0, finishFeed = 0, zRapid = 0, floor = 0;
  // The pocket's corners and corner radius.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, corner = 0;
  double islandAllowance = 0, wallAllowance = 0;
  bool counterClockwise = false;
  int direction = 0, growSide = 0;
  int levels = 0, lastLevel = 0;
  double step = 0, levelStep = 0, firstLevelZ = 0, wallOffset = 0;
  int maximumLaps = 0;
  EventList wall, boundary, islandFinish, island, levelPath;
  CGeoPoint point, lapEnd;
  CGeoVector heading;
  bool firstEntry = true;
  double fromZ = 0;
  int startPass = 1;
  // The output and state before the first level, for a finish-only write.
  CModalState saved;
  std::size_t savePoint = 0;
};

void CIslandFamily::WritePath(CModalState& modal, std::string& out) { IslandPocketWriter(*this, modal, out).Write(); }

IslandPocketWriter::IslandPocketWriter(CIslandFamily& event, CModalState& modal, std::string& out)
    : event(event), modal(modal), out(out), entryLength(out.size()) {
  toolRadius = ToolRadius(modal.end.tool.value);
  feed = modal.end.feedRate.value;
  zFeed = modal.end.zFeedRate.value;
  finishFeed = modal.end.finishFeedRate.value;
  zRapid = modal.end.zRapid.value;
  floor = modal.start.pointZ.value;
  CGeoPosition running;
  modal.GetCurrentPosition(running);
  x1 = event.XBEG_PCKT.GetValueInUse() + (event.XBEG_PCKT.IsIncremental() ? running.x : 0.0);
  y1 = event.YBEG_PCKT.GetValueInUse() + (event.YBEG_PCKT.IsIncremental() ? running.y : 0.0);
  x2 = event.XEND_PCKT.GetValueInUse() + (event.XEND_PCKT.IsIncremental() ? x1 : 0.0);
  y2 = event.YEND_PCKT.GetValueInUse() + (event.YEND_PCKT.IsIncremental() ? y1 : 0.0);
  corner = event.CONRAD_PCKT.GetValueInUse();
  islandAllowance = event.FINCUT.GetValueInUse();
  wallAllowance = event.FINCUT_PCKT.GetValueInUse();
  counterClockwise = event.IslandCounterClockwise(modal);
  direction = counterClockwise ? 1 : 0;
  growSide = counterClockwise ? 1 : -1;
  levels = std::max(event.PASSES.GetInt(), 1);
  step = PocketStepOver(toolRadius);
  levelStep = (zRapid - floor - event.FloorFinishDepth()) / levels;
  firstLevelZ = zRapid - levelStep;
  lastLevel = levels + (event.AddsFloorLevel() ? 1 : 0);
  wallOffset = wallAllowance + toolRadius;
}

void IslandPocketWriter::Write() {
  if (const int refusal = CheckGeometry()) {
    event.ShowMessage(refusal);
    return;
  }
  const auto fail = [&](int message) {
    event.ShowMessage(message);
    out.resize(entryLength);
  };
  if (!BuildWallAndBoundary()) return fail(kPocketTooSmallMessage);
  saved = modal;
  savePoint = out.size();
  // The laps around the island, growing until they meet the wall, then the wall lap.
  const double reach = std::hypot(x2 - x1, y2 - y1) + 2 * step;
  maximumLaps = static_cast<int>(std::min(reach / step, 100000.0)) + 2;
  startPass = event.StartPass(lastLevel);
  fromZ = zRapid;
  if (const int refusal = WriteUpperLevels()) return fail(refusal);
  if (const int refusal = WriteFloorLevel()) return fail(refusal);
}

int IslandPocketWriter::CheckGeometry() {
  int refusal = 0;
  if (islandAllowance > toolRadius || wallAllowance > toolRadius) refusal = kAllowanceTooLargeMessage;
  else if (toolRadius < 0.001) refusal = kNoToolDiameterMessage;
  if (2 * corner > std::min(std::fabs(x2 - x1), std::fabs(y2 - y1))) refusal = kCornerRadiusTooLargeMessage;
  if (refusal == 0) refusal = event.CheckIsland(modal);
  // A step-over of nothing would never reach the wall.
  if (refusal == 0 && !(step > 0)) refusal = kPocketTooSmallMessage;
  return refusal;
}

bool IslandPocketWriter::BuildWallAndBoundary() {
  BuildWall(wallOffset, firstLevelZ, wall);
  BuildWall(wallOffset + kBoundaryMargin, firstLevelZ, boundary);
  return !(islandAllowance > 0 && !event.BuildIslandContour(modal, floor, toolRadius, islandFinish));
}

void IslandPocketWriter::BuildWall(double offset, double z, EventList& contour) const {
  contour.RemoveAll();
  const double lowX = std::min(x1, x2) + offset, highX = std::max(x1, x2) - offset;
  const double lowY = std::min(y1, y2) + offset, highY = std::max(y1, y2) - offset;
  CEvent::BuildRectContour(lowX, lowY, highX, highY, std::max(corner - offset, 0.0), 0.0, direction, z, contour);
}

void IslandPocketWriter::StartAtOrigin() {
  point = lapEnd = CGeoPoint(0, 0, 0);
  heading = CGeoVector(0, 0, 0);
}

int IslandPocketWriter::WriteUpperLevels() {
  if (lastLevel <= 1) return 0;
  StartAtOrigin();
  if (!event.BuildIslandContour(modal, firstLevelZ, islandAllowance + toolRadius, island))
    return kPocketTooSmallMessage;
  WriteIslandLap(firstLevelZ, feed, &levelPath);
  if (const int refusal = GrowToTheWall(firstLevelZ, feed, &levelPath)) return refusal;
  for (int i = 1; i < lastLevel; ++i) {
    const double z = firstLevelZ - (i - 1) * levelStep;
    if (i < startPass) continue;
    if (i == startPass && i != 1) fromZ = z + levelStep + kAboveLevel;
    EnterLevel(fromZ, z, levelPath);
    fromZ = z + kAboveLevel;
    event.WriteContourPass(modal, out, z, feed, levelPath);
    event.ShowToolPathMessages();
  }
  return 0;
}

int IslandPocketWriter::WriteFloorLevel() {
  if (lastLevel == startPass && lastLevel != 1) fromZ = levelStep + floor + kAboveLevel;
  StartAtOrigin();
  for (EventList* contour : {&islandFinish, &boundary, &wall}) CEvent::SetContourZ(floor, *contour);
  island.RemoveAll();
  if (!event.BuildIslandContour(modal, floor, islandAllowance + toolRadius, island)) return kPocketTooSmallMessage;
  if (!CEvent::IsContourInsideAndClear(x1, y1, x2, y2, corner, wallOffset, island, boundary))
    return kOutsidePocketMessage;
  if (lastLevel == 1) fromZ = zRapid;
  const bool floorFinish = event.AddsFloorLevel();
  const double finishSpeed = event.FINRPM.GetValueInUse();
  if (floorFinish) CIslandFamily::ChangeSpeed(modal, out, finishSpeed);
  const double levelFeed = floorFinish ? finishFeed : feed;
  EnterLevel(fromZ, floor, island);
  WriteIslandLap(floor, levelFeed, nullptr);
  if (islandAllowance > 0) {
    if (!floorFinish) CIslandFamily::ChangeSpeed(modal, out, finishSpeed);
    if (event.IsFinishOnly()) {
      out.resize(savePoint);
      modal = saved;
      CIslandFamily::ChangeSpeed(modal, out, finishSpeed);
      event.ApproachFinish(modal, out, zRapid, zFeed, point.x, point.y, floor);
    }
    event.WriteLapFromRay(modal, out, floor, finishFeed, islandFinish, point, counterClockwise, heading, false, true,
                          counterClockwise ? 0 : 1, nullptr);
    event.ShowToolPathMessages();
    lapEnd = point;
    if (!floorFinish) CIslandFamily::ChangeSpeed(modal, out, event.RPM.GetValueInUse());
  }
  if (const int refusal = GrowToTheWall(floor, levelFeed, nullptr)) return refusal;
  if (wallAllowance != 0) {
    if (!floorFinish) CIslandFamily::ChangeSpeed(modal, out, finishSpeed);
    EventList wallFinish;
    BuildWall(toolRadius, floor, wallFinish);
    event.WriteLapFromRay(modal, out, floor, finishFeed, wallFinish, point, counterClockwise, heading, true, true,
                          direction, nullptr);
    event.ShowToolPathMessages();
  }
  return 0;
}

int IslandPocketWriter::GrowToTheWall(double z, double levelFeed, EventList* record) {
  EventList pieces, boundaryPieces, previous;
  const bool atLastLevel = record == nullptr;
  for (int lap = 0; lap < maximumLaps; ++lap) {
    CEvent::CopyContour(island, &previous);
    int removed = 0;
    if (!CIslandFamily::GrowLap(step, growSide, island, removed)) break;
    if (atLastLevel && removed > 0 && removed >= previous.Count() / 2) return kLapCrossingMessage;
    if (!CEvent::TestContoursCross(previous, island)) return kLapCrossingMessage;
    pieces.RemoveAll();
    const bool crossed = CEvent::CopyContourAndSplit(island, &pieces, boundary);
    const bool inside =
        CEvent::ExcludeElementsOutside(x1, y1, x2, y2, corner, pieces, wallOffset + kBoundaryMargin);
    if (crossed) {
      boundaryPieces.RemoveAll();
      CEvent::CopyContourAndSplit(boundary, &boundaryPieces, island);
      event.WriteLapOfTwoContours(modal, out, z, levelFeed, pieces, boundaryPieces, point, heading, record);
      event.ShowToolPathMessages();
    } else if (inside) {
      event.WriteLapFromRay(modal, out, z, levelFeed, pieces, point, counterClockwise, heading, false, false,
                            direction, record);
      event.ShowToolPathMessages();
      heading = CGeoVector(point.x - lapEnd.x, point.y - lapEnd.y, 0);
      lapEnd = point;
    }
    if (!inside) break;
  }
  event.WriteLapFromRay(modal, out, z, levelFeed, wall, point, counterClockwise, heading, true, false, direction,
                        record);
  event.ShowToolPathMessages();
  return 0;
}

void IslandPocketWriter::WriteIslandLap(double z, double levelFeed, EventList* record) {
  event.WriteLapFromRay(modal, out, z, levelFeed, island, point, counterClockwise, heading, false, false, direction,
                        record);
  event.ShowToolPathMessages();
  lapEnd = point;
}

void IslandPocketWriter::EnterLevel(double from, double z, EventList& path) {
  const CGeoElement* first = path.Count() > 0 ? ElementAt(path, 0) : nullptr;
  if (!firstEntry && first != nullptr) {
    const CGeoPoint here = modal.GetCurrentPosition();
    const CGeoPoint entry = first->GetStartPoint();
    event.WriteRapidMove(modal, out, here.x, here.y, zRapid);
    event.WriteRapidMove(modal, out, entry.x, entry.y, zRapid);
  }
  event.WritePassEntry(modal, out, from, z, zFeed, event.RampsIn(), toolRadius, path, firstEntry);
}
