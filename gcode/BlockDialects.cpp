#include "gcode/BlockDialects.h"

namespace {

using enum WordTaker;

// This control's own words. P belongs to G4 (the dwell), M98 (the label), M79, G64 (a tolerance the
// control's blending stands for) and G82 (its dwell); L to M98, the drilling cycles and G8; I, J and K to
// the arcs and G5 to G9 that read them and to G83's pecks; D to G5 to G8 (pitch, turns), G16 (angle)
// and, beside G41 or G42, to the tool in the spindle. No code takes E.
constexpr WordUse kRunPathUses[] = {
    {'X', eAnyMotion}, {'X', eAnyCycle}, {'Y', eAnyMotion}, {'Y', eAnyCycle}, {'Z', eAnyMotion}, {'Z', eAnyCycle},
    {'P', eGCode, 4},  {'P', eMCode, 98}, {'P', eMCode, 79}, {'P', eGCode, 64}, {'P', eCycle, 82},
    {'L', eMCode, 98}, {'L', eAnyCycle},  {'L', eMotion, 8},
    {'I', eCycle, 83}, {'I', eMotion, 2}, {'I', eMotion, 3}, {'I', eMotion, 6}, {'I', eMotion, 7}, {'I', eMotion, 8},
    {'I', eMotion, 9},
    {'J', eCycle, 83}, {'J', eMotion, 2}, {'J', eMotion, 3}, {'J', eMotion, 5}, {'J', eMotion, 6}, {'J', eMotion, 7},
    {'J', eMotion, 8}, {'J', eMotion, 9},
    {'K', eCycle, 83}, {'K', eMotion, 2}, {'K', eMotion, 3}, {'K', eMotion, 6}, {'K', eMotion, 7}, {'K', eMotion, 9},
    {'Q', eCycle, 83},
    // An R beside an arc's end point or centre is refused as the arc's; an R alone gives an arc no end.
    {'R', eAnyCycle},  {'R', eArc, 2},    {'R', eArc, 3},
    {'D', eMotion, 5}, {'D', eMotion, 6}, {'D', eMotion, 7}, {'D', eMotion, 8}, {'D', eGCode, 16}, {'D', eToolOffset},
};

// The words every mill dialect reads alike: the axes of the motions and cycles, the arcs' centres and
// radii, a cycle's R, G82's and G89's dwell and G73's and G83's peck, and a D beside G41 or G42.
constexpr WordUse kMillUses[] = {
    {'X', eAnyMotion}, {'X', eAnyCycle},  {'Y', eAnyMotion}, {'Y', eAnyCycle},  {'Z', eAnyMotion}, {'Z', eAnyCycle},
    {'I', eArc, 2},    {'I', eArc, 3},    {'J', eArc, 2},    {'J', eArc, 3},    {'K', eArc, 2},    {'K', eArc, 3},
    {'R', eAnyCycle},  {'R', eArc, 2},    {'R', eArc, 3},    {'P', eGCode, 4},  {'P', eGCode, 64}, {'P', eMCode, 98},
    {'P', eCycle, 82}, {'P', eCycle, 89}, {'Q', eCycle, 73}, {'Q', eCycle, 83}, {'D', eToolOffset},
};

// HAAS: G92's axes name where the tool stands, G12 and G13 cut a circle pocket of radius I or K at the
// depth Z, G70 drills a circle of holes of radius I from the angle J; M97 calls a label (P).
constexpr WordUse kHaasUses[] = {
    {'X', eGCode, 92}, {'Y', eGCode, 92}, {'Z', eGCode, 92}, {'X', eGCode, 12}, {'Y', eGCode, 12},
    {'Z', eGCode, 12}, {'X', eGCode, 13}, {'Y', eGCode, 13}, {'Z', eGCode, 13}, {'I', eGCode, 12},
    {'I', eGCode, 13}, {'I', eGCode, 70}, {'J', eGCode, 12}, {'J', eGCode, 13}, {'J', eGCode, 70},
    {'K', eGCode, 12}, {'K', eGCode, 13}, {'K', eGCode, 70}, {'P', eMCode, 97},
};

// FADAL: G92's axes name where the tool stands; E names the fixture.
constexpr WordUse kFadalUses[] = {
    {'X', eGCode, 92}, {'Y', eGCode, 92}, {'Z', eGCode, 92}, {'E', eOwnWord},
};

// The CAM lathe: X and Z of the motions (G92 a thread pass) and cycles, G83's peck and the thread's Q.
constexpr WordUse kCamLatheUses[] = {
    {'X', eAnyMotion}, {'X', eAnyCycle}, {'Z', eAnyMotion}, {'Z', eAnyCycle},  {'I', eArc, 2},     {'I', eArc, 3},
    {'K', eArc, 2},    {'K', eArc, 3},   {'R', eAnyCycle},  {'R', eArc, 2},    {'R', eArc, 3},     {'Q', eCycle, 83},
    {'Q', eMotion, 92}, {'D', eToolOffset},
};

// The mill dialects refuse the offset, centre, radius and axis words no code takes, in that order; the
// run path every word of its own.
constexpr std::string_view kMillChecked = "DIJKRXYZ";
constexpr CodeSet kMillCycles = {73, 81, 82, 83, 84, 85, 89};
constexpr CodeSet kMillCycleEnders = {80, 0, 1, 2, 3};
// An arc in force moves where its block gives an end point or a centre: I and J alone under G2 cut a
// whole circle about the centre they give, from where the tool stands back to it.
constexpr LetterSet kMillArcEnd("XYZIJK");

}  // namespace

const BlockDialect& RunPathDialect() {
  static const BlockDialect dialect = Indexed({
      kRunPathUses, {}, "XYZPLIJKQRDE", {81, 82, 83, 84, 85},
      // The control's own motion codes end a cycle, as one group with the cycles; after G80 no motion is
      // in force.
      {80, 0, 1, 2, 3, 5, 6, 7, 8, 9}, true,
      // An arc moves where its block gives an end point or a centre.
      LetterSet("XYZIJK"), false, false,
  });
  return dialect;
}

const BlockDialect& CamMillDialect() {
  // A CAM post's G80 ends the motion with the cycle, as an interpreter reads it.
  static const BlockDialect dialect = Indexed({
      kMillUses, {}, kMillChecked, kMillCycles, kMillCycleEnders, true, kMillArcEnd, true, false,
  });
  return dialect;
}

const BlockDialect& HaasDialect() {
  // A HAAS file moves on after G80 in the motion it had, as the control does.
  static const BlockDialect dialect = Indexed({
      kMillUses, kHaasUses, kMillChecked, kMillCycles, kMillCycleEnders, false, kMillArcEnd, true, false,
  });
  return dialect;
}

const BlockDialect& FadalDialect() {
  static const BlockDialect dialect = Indexed({
      kMillUses, kFadalUses, kMillChecked, kMillCycles, kMillCycleEnders, false, kMillArcEnd, true, false,
  });
  return dialect;
}

const BlockDialect& CamLatheDialect() {
  // A lathe file's centre and radius words are read where its arcs are; its axes need a motion. A lathe
  // post calls each tool by its T word (T0101) alone: the turret turns to it.
  static const BlockDialect dialect = Indexed({
      kCamLatheUses, {}, "DXZ", {83, 85}, {80, 0, 1, 2, 3, 92}, false, LetterSet("XZ"), true, true,
  });
  return dialect;
}
