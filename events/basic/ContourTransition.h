#pragma once
// What the line and the arc transitions of a milled contour share.

#include <cmath>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoTolerance.h"
#include "geometry/OffsetSide.h"

// The corner of a transition does not lie in one plane.
constexpr int kNotInOnePlane = 1024;
// The offset of a line would run against the line's own direction, back into its wall.
constexpr int kRunsBackAlongWall = 1025;
// Two elements of a compensated contour converted from G-code cannot be joined on the tool's side.
constexpr int kContourNotJoined = 1026;

// G41 or G42: the tool on one side of the path.
inline bool IsCompensationCode(int code) { return OffsetSideOfGCode(code) != OffsetSide::None; }

// Whether a feed from where the tool was last written to `to` runs back against the line it offsets.
// Only a line along the compensated path counts: the lead-in comes onto the path from anywhere, and a
// feed or a line with no length in XY turns no way.
inline bool RunsBackAlongWall(const CModalState& modal, const CGeoLineData& line, const double to[3]) {
  if (!IsCompensationCode(modal.start.compensation.value) || !IsCompensationCode(modal.previous.compensation.value))
    return false;
  const double written[2] = {to[0] - modal.lastWritten.x, to[1] - modal.lastWritten.y};
  const double along[2] = {line.end[0] - line.start[0], line.end[1] - line.start[1]};
  const double noLength = GetGeoTolerance();
  if (std::hypot(written[0], written[1]) < noLength || std::hypot(along[0], along[1]) < noLength) return false;
  return written[0] * along[0] + written[1] * along[1] <= 0;
}

// The state after the next element, and whether the contour goes on into it.
inline bool ContourGoesOn(CEvent& event, const CModalState& next, CModalState& after, EventKind& kind) {
  after = next;
  kind = kNoEventKind;
  if (!event.PeekNextState(after, kind)) return false;
  return event.IsContinuousWith(next, after, true);
}

// A join that failed. In a program of events each element then writes its own approach; a contour
// converted from G-code under compensation would climb out of the cut there and plunge back beside the
// file's path, so its program is not written (error kContourNotJoined).
inline void JoinFailed(const CModalState& modal, int& error) {
  if (CurrentProgramDoc().IS_TOOLPATH != 0 && IsCompensationCode(modal.start.compensation.value))
    error = kContourNotJoined;
}

// Whether an element's transition error stops the program's G-code: its path would gouge or leave the
// file's. The run path refuses such a file as well.
inline bool StopsTheProgram(int error) { return error == kRunsBackAlongWall || error == kContourNotJoined; }

// A tool radius the table holds (mm): below it the tool has no diameter there.
constexpr double kSmallestToolRadius = 0.001;

// A compensated element whose tool has no diameter in the tool table would be cut on its programmed path,
// the tool's radius into the wall: the event says so and the program's G-code stops there (true). The
// run path refuses a G41 or G42 of such a tool as well.
inline bool RefusedWithoutToolRadius(CEvent& event, double radius, OffsetSide side) {
  if (side == OffsetSide::None || radius >= kSmallestToolRadius) return false;
  event.ShowMessage(kNoToolDiameterMessage, 2);
  GetSysStat().SetStopFlags(2);
  return true;
}

// A transition's feed along its line to `to`; refused (error kRunsBackAlongWall) when it would run back.
inline bool FeedAlongLine(CEvent& event, CModalState& modal, TString& stream, double feed, const CGeoLineData& line,
                          const double to[3], int& error) {
  if (RunsBackAlongWall(modal, line, to)) {
    error = kRunsBackAlongWall;
    return false;
  }
  event.WriteFeedMoveTo(modal, stream, feed, to, 0);
  return true;
}
