// The record factory: which run-data records each interpreted block makes, from which words.

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/TString.h"
#include "run/ArcCheck.h"
#include "run/BlockRulesOfRun.h"
#include "run/DrillingCycleRecords.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "run/RunMessage.h"

namespace {

// The board takes a dwell in milliseconds, a spindle speed and a feed per minute in 16-bit fields: a
// larger number would wrap.
constexpr double BoardWord = 65535;
constexpr double FeedPerRevSteps = 4096;

bool DwellHeld(int milliseconds) { return milliseconds >= 0 && milliseconds <= BoardWord; }

// A speed in revolutions a minute is also held to the machine's top speed, where the control sets the
// spindle speed and that speed was saved.
bool SpeedHeld(const CBlockWords& block) {
  if (block.S.value < 0 || block.S.value > BoardWord) return false;
  if (block.spindleMode.value != 97 || !GetSysStat().GetProductModel().spindleControl) return true;
  const int topSpeed = GetSlave().GetMaxRpmSave();
  return topSpeed <= 0 || block.S.value <= topSpeed;
}

// Moves that cut at the programmed feed; G5 and the thread passes take theirs from the spindle. On a
// two-axis mill the operator moves Z by hand: a move along Z alone and the holes of a drilling cycle
// need no feed there.
bool NeedsFeed(const CBlockWords& block, const CBlockWords& before) {
  const int motion = block.motion.value;
  const bool alongZ = motion == 1 && block.X.value == before.X.value && block.Y.value == before.Y.value;
  if (SysStat::IsTwoAxisMill() && (block.cannedCycle.value != 80 || alongZ)) return false;
  return block.cannedCycle.value != 80 || motion == 1 || motion == 2 || motion == 3 || motion == 6 || motion == 7;
}

// In G99 a lathe's board holds the feed per revolution in 1/4096 mm in the same 16-bit field.
bool FeedPerRevHeld(const CBlockWords& block) {
  if (!SysStat::IsLathe() || block.returnCode.value != 99) return true;
  return block.F.value * FeedPerRevSteps < BoardWord + 1;
}

// The lathe moves along X and Y; its own programs write Z as 0, and G8 gives the thread pitch in Z.
bool MovesAnAxisTheLatheLacks(const CBlockWords& block) {
  const bool threadPitch = block.cannedCycle.value == 80 && block.motion.value == 8;
  return SysStat::IsLathe() && block.Z.given && block.Z.value != 0 && !threadPitch;
}

// G83 pecks by Q, or else by I (the first peck) and J (each further one): with neither the tool goes
// down in one feed, and with J at 0 it pecks at one depth without end.
bool PeckDepthGiven(const CInterpreterState::CycleWords& cycle) {
  return cycle.q > 0 || (cycle.i > 0 && cycle.j > 0);
}

// An arc's centre offset is its own block's: one it does not write is 0, not the offset of an arc before.
double OwnOffset(const RealWord& offset) { return offset.given ? offset.value : 0.0; }

bool AnyAxisGiven(const CBlockWords& block) {
  return block.X.given || block.Y.given || block.Z.given || block.I.given || block.J.given || block.K.given ||
         block.spare[0].given || block.spare[1].given || block.spare[2].given;
}

std::string Leading(const std::string& text, size_t count) { return text.substr(0, std::min(count, text.size())); }

void PutFixture(TString& out, int code) {
  switch (code) {
    case 54: CRDG54().Serialize(out); break;
    case 55: CRDG55().Serialize(out); break;
    case 56: CRDG56().Serialize(out); break;
    case 57: CRDG57().Serialize(out); break;
    case 58: CRDG58().Serialize(out); break;
    case 59: CRDG59().Serialize(out); break;
    default: break;
  }
}

void PutReturnCode(TString& out, int code) {
  if (code == 98) CRDG98().Serialize(out);
  if (code == 99) CRDG99().Serialize(out);
}

}  // namespace

int CInterpreterState::BuildMCodeRecords(TString& out) {
  switch (current.M.value) {
    case 0:
      CRDM00(Leading(current.text, CRDM00::CommentSize).c_str()).Serialize(out);
      current.text = previous.text;
      break;
    case 1: CRDM01().Serialize(out); break;
    case 5: CRDM05().Serialize(out); break;
    case 21: CRDM21().Serialize(out); break;
    case 30: CRDM30().Serialize(out); break;
    case 79:
      if (current.P.given) CRDM79(current.P.value).Serialize(out);
      break;
    case 98:
      // A call without a label calls nothing; a call counted 0 times would still run its section once.
      if (!current.P.given || current.P.value <= 0) return RunTextLabelMissing;
      if (current.L.given && current.L.value <= 0) return RunTextCallRepeatCount;
      CRDM98(current.P.value, current.L.given ? current.L.value : 1).Serialize(out);
      feedUnsure = speedUnsure = true;
      break;
    default: break;
  }
  return 0;
}

int CInterpreterState::BuildArcRecords(TString& out) {
  const double start[3] = {previous.X.value, previous.Y.value, previous.Z.value};
  const double offset[3] = {OwnOffset(current.I), OwnOffset(current.J), OwnOffset(current.K)};
  const double centre[3] = {start[0] + offset[0], start[1] + offset[1], start[2] + offset[2]};
  const double end[3] = {current.X.value, current.Y.value, current.Z.value};
  const bool clockwise = current.motion.value == 2;
  auto put = [&](const double* to) {
    if (clockwise) {
      CRDG02(to[0], to[1], to[2], centre[0], centre[1], centre[2]).Serialize(out);
    } else {
      CRDG03(to[0], to[1], to[2], centre[0], centre[1], centre[2]).Serialize(out);
    }
  };
  if (ArcEndsAtItsStart(start, end)) {
    // A full circle: first to the point opposite the start, then back round to the start.
    const double opposite[3] = {centre[0] + offset[0], centre[1] + offset[1], centre[2] + offset[2]};
    if (const int fault = ArcFault(current.plane.value, start, opposite, centre)) return fault;
    put(opposite);
    put(end);
    return 0;
  }
  if (const int fault = ArcFault(current.plane.value, start, end, centre)) return fault;
  put(end);
  return 0;
}

int CInterpreterState::BuildMotionRecords(TString& out) {
  const double x = current.X.value, y = current.Y.value, z = current.Z.value;
  const int cycle = current.cannedCycle.value;
  if (MovesAnAxisTheLatheLacks(current)) return RunTextAxisNotOnMachine;
  if (!feedInForce && NeedsFeed(current, previous)) return RunTextNoFeed;
  if (cycle == 80) {
    const int code = current.motion.value;
    switch (code) {
      case 0: CRDG00(x, y, z).Serialize(out); break;
      case 1: CRDG01(x, y, z).Serialize(out); break;
      case 2:
      case 3:
        // The centre is taken from I, J and K alone: an R beside them would be dropped, and an R alone
        // would put the centre on the start point.
        if (current.R.given) return RunTextArcRadiiDisagree;
        return BuildArcRecords(out);
      case 5: {
        const double pitch = metric ? current.D.value : current.D.value * 25.4;
        CRDG05(x, y, pitch, current.J.value).Serialize(out);
        break;
      }
      case 6:
      case 7: {
        const double start[3] = {previous.X.value, previous.Y.value, previous.Z.value};
        const double centre[3] = {start[0] + OwnOffset(current.I), start[1] + OwnOffset(current.J),
                                  start[2] + OwnOffset(current.K)};
        const double end[3] = {x, y, z};
        if (const int fault = HelixFault(start, end, centre)) return fault;
        CRDG06(x, y, z, centre[0], centre[1], centre[2], current.D.value, code).Serialize(out);
        break;
      }
      case 8:
        CRDG08(x, y, z, current.I.value, current.J.value, current.L.value,
               static_cast<int>(std::clamp(current.D.value, -2147483648.0, 2147483647.0)))
            .Serialize(out);
        break;
      case 9: CRDG09(x, y, z, current.I.value, current.J.value, current.K.value).Serialize(out); break;
      default: break;
    }
    return 0;
  }
  // A cycle that follows another without a G80 keeps the level the first one started from: the Z
  // before it is the last hole's bottom, and the level it returned to may be R.
  const double startLevel = previous.cannedCycle.value == 80 ? previous.Z.value : previous.cycleStartLevel.value;
  current.cycleStartLevel.Set(startLevel);
  // G98 goes back to the Z before the cycle, or to R where that lies higher: never down below R to move
  // across to the next hole.
  const double level = current.returnCodeCopy.value == 99 ? current.R.value : std::max(startLevel, current.R.value);
  current.returnLevel.Set(level);
  const double r = current.R.value;
  // Below the bottom the tool would rapid past the hole's depth and cross to the next hole there.
  // The level and the dwell are the cycle's own: an R or a P of a block before it means something else.
  if (!cycleWords.levelGiven) return RunTextCycleWordMissing;
  if (r < z) return RunTextCycleRBelowBottom;
  if (current.L.given && current.L.value <= 0) return RunTextCycleRepeatCount;
  // The board drills a hole once more than the count it is given; L is how many times in all, given in
  // the block of the holes it counts.
  const int l = current.L.given ? current.L.value - 1 : 0;
  switch (cycle) {
    case 81: CRDG81(x, y, z, r, level, l).Serialize(out); break;
    case 82:
      if (!cycleWords.dwell.given) return RunTextCycleWordMissing;
      if (!DwellHeld(cycleWords.dwell.value)) return RunTextNumberNotHeld;
      CRDG82(x, y, z, r, level, l, cycleWords.dwell.value).Serialize(out);
      break;
    case 83:
      if (!PeckDepthGiven(cycleWords)) return RunTextPeckWithoutDepth;
      CRDG83(x, y, z, r, level, l, cycleWords.q, cycleWords.i, cycleWords.j, cycleWords.k).Serialize(out);
      break;
    case 84: CRDG84(x, y, z, r, level, l).Serialize(out); break;
    case 85: CRDG85(x, y, z, r, level, l).Serialize(out); break;
    default: break;
  }
  return 0;
}

int CInterpreterState::BuildRunRecord(TString& out) {
  // A motion code ends the drilling cycle in force as G80 does: its holes' depth and R are no move's.
  if (current.cannedCycle.value != 80 && current.motion.given && !current.cannedCycle.given &&
      CodesOf(current, motionEndedByG80).cycle == 0)
    current.cannedCycle.Set(80);
  if (current.N.given &&
      (current.N.value != previous.N.value || current.repeatCount.value != previous.repeatCount.value)) {
    CRDN label(current.N.value);
    label.SetValue(current.repeatCount.value);
    label.SetText(Leading(current.text, CRDN::TextSize).c_str());
    label.SetComment(Leading(current.comment, CRDN::TextSize).c_str());
    label.Serialize(out);
    current.comment.clear();
  }
  if (current.M6.given) {
    // The control keeps tools 1 to 99: a change to any other tool would leave the last tool's offsets in
    // force while the operator puts in another tool.
    if (current.T.value < 1 || current.T.value > 99) return RunTextToolOutsideTable;
    CRDM06(previous.T.value, current.T.value, previous.N.value).Serialize(out);
    current.spindleTool.Set(current.T.value);
  }
  if (current.M7.given) CRDM07().Serialize(out);
  if (current.M8.given) CRDM08().Serialize(out);
  if (current.M9.given) CRDM09().Serialize(out);
  if (current.M.given) {
    if (const int refused = BuildMCodeRecords(out)) return refused;
  }
  if (current.workOffset.given) PutFixture(out, current.workOffset.value);
  if (current.pathMode.given) {
    if (current.pathMode.value == 61) CRDG61().Serialize(out);
    if (current.pathMode.value == 64) CRDG64().Serialize(out);
  }
  if (current.spindleMode.given) {
    if (current.spindleMode.value == 96) CRDG96().Serialize(out);
    if (current.spindleMode.value == 97) CRDG97().Serialize(out);
  }
  if (current.returnCode.given) PutReturnCode(out, current.returnCode.value);
  if (current.S.given && !SpeedHeld(current)) return RunTextNumberNotHeld;
  if (current.S.given && (speedUnsure || current.S.value != previous.S.value)) CRDS(current.S.value).Serialize(out);
  if (current.S.given) speedUnsure = false;
  if (current.F.given) {
    if (current.F.value > BoardWord) return RunTextNumberNotHeld;
    if (!FeedPerRevHeld(current)) return RunTextFeedPerRevNotHeld;
    feedInForce = current.F.value > 0;
  }
  if (current.F.given && (feedUnsure || current.F.value != previous.F.value)) CRDF(current.F.value).Serialize(out);
  if (current.F.given) feedUnsure = false;
  if (current.compensation.value != previous.compensation.value) {
    if (current.compensation.value == 40) CRDG40().Serialize(out);
    if (current.compensation.value == 41) CRDG41().Serialize(out);
    if (current.compensation.value == 42) CRDG42().Serialize(out);
  }
  if (current.returnCodeCopy.value != previous.returnCodeCopy.value) PutReturnCode(out, current.returnCodeCopy.value);
  if (current.plane.given || current.plane.value != previous.plane.value) {
    switch (current.plane.value) {
      case 16: CRDG16(current.D.value, 90.0).Serialize(out); break;
      case 17: CRDG17().Serialize(out); break;
      case 18: CRDG18().Serialize(out); break;
      case 19: CRDG19().Serialize(out); break;
      default: break;
    }
  }
  // The cycle ended here left the tool at its return level: the block's moves start there, a Z it
  // writes still goes where it says, and a block that writes no axis only notes the level with a rapid,
  // whatever motion is in force (a G2 in force would cut a circle of no radius to it).
  const bool cycleEnded = current.cannedCycle.value == 80 && previous.cannedCycle.value != 80;
  const bool levelOnly = cycleEnded && !AnyAxisGiven(current);
  if (cycleEnded) {
    previous.Z.value = previous.returnLevel.value;
    if (!current.Z.given) current.Z.Set(previous.returnLevel.value);
  }
  // G80, a motion code or another cycle code given in the block ends what the cycle kept (a restart's
  // lines before its block give none: the block's cycle goes on with its words).
  const int cycle = current.cannedCycle.value != 80 ? current.cannedCycle.value : 0;
  if (current.cannedCycle.given && !CycleKeepsWords(cycleWords.cycle, cycle)) {
    cycleWords = CycleWords{};
    cycleWords.cycle = cycle;
  }
  if (cycle != 0) {
    if (current.R.given) cycleWords.levelGiven = true;
    if (current.CycleDwellGiven()) cycleWords.dwell.Set(current.P.value);
    if (current.Q.given) cycleWords.q = current.Q.value;
    if (current.I.given) cycleWords.i = current.I.value;
    if (current.J.given) cycleWords.j = current.J.value;
    if (current.K.given) cycleWords.k = current.K.value;
  }
  int status = 0;
  if (levelOnly) {
    if (MovesAnAxisTheLatheLacks(current)) return RunTextAxisNotOnMachine;
    CRDG00(current.X.value, current.Y.value, current.Z.value).Serialize(out);
  } else if (AnyAxisGiven(current)) {
    status = BuildMotionRecords(out);
  }
  if (current.dwell.value == 4 && current.dwell.given) {
    current.dwell.value = 0;
    if (current.P.given && !DwellHeld(current.P.value)) return RunTextNumberNotHeld;
    if (current.P.given) CRDG04(current.P.value).Serialize(out);
  }
  return status;
}
