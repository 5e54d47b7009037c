#pragma once
// What the hole families (drill, tap, bolt hole, lathe bore) share: the peck type and the operator's
// choice of it, the canned cycles of the NC listing, the tapping sequence, the end state that leaves
// the tool where the event began, and the picture and curve record of one hole.

#include "events/basic/EventRecord.h"

class CEvent;
class CEventField;
class CModalSnapshot;
class CModalState;
class CUIntField;
class TString;
struct EditFieldList;
struct EventDrawStyle;

namespace drillcycles {

// The second text id of PECKS while no peck-type choice is pending.
constexpr int kPeckChoiceMarker = -7;
constexpr int kPecksPrompt = 580;

// Bits of the NC listing level that pick the canned forms.
enum ListingBit { eDrillCycle = 1, eBoreCycle = 2, eTapCycle = 4, eBoltCircle = 8, eEngraveCycle = 16 };

// After an edit: a peck type chosen on the PECKS field becomes the event's and the machine's default
// (written to the installation folder's "QENQZConfig.ini"); PECKS 1 means no pecking; an empty PECKS
// takes the machine's default. Any other answer to the choice puts the marker back so the choice is
// offered again. True when a prompt changed.
bool HandlePeckType(CUIntField& pecks, CUIntField& peckType);
// The PECKS prompt that names the stored peck type while more than one peck is asked for. The drill
// form also wants PECKS entered and shows a type of 0 as the decreasing one.
void FollowPeckTypePrompt(CUIntField& pecks, const CUIntField& peckType, bool drillForm);
// The peck type of the machine's default: 1 decreasing, 2 equal with full retract, 3 chip break.
int DefaultPeckType();
// After an edit of a drill or bolt hole: the list rebuilt when the hole kind changed since the last
// edit, then HandlePeckType. True when the list or a prompt changed.
bool FollowHoleKindEdit(CEvent& event, EditFieldList& list, const CEventField& kind, int& lastKind, CUIntField& pecks,
                        CUIntField& peckType);

// The start state of a hole event: motion kind 0, the hole's point and Z rapid with their modes, and
// the cutting fields.
void PutHoleStart(CModalSnapshot& snapshot, int eventNumber, const CEventField& x, const CEventField& y,
                  const CEventField& z, const CEventField& zRapid, const eventrecord::CuttingFields& fields);
// The drill, tap and bolt hole end state: point and Z rapid incremental zero.
void StayAtStart(CModalSnapshot& snapshot);
// DWELL in whole milliseconds while the program uses dwells, else 0.
double DwellMilliseconds(const CEventField& dwell);
// "G4 P.." for a dwell above 0, in whole milliseconds: the run reads no fraction in a dwell.
void WriteDwell(TString& stream, double milliseconds);

enum class Cycle { eDrill, eBore, eTap };
struct Hole {
  double x = 0, y = 0, bottom = 0, rapid = 0, feed = 0;
  int pecks = 1;
};
// The hole (the bolt circle's centre) and Z rapid height of the event's end state.
Hole HoleAt(const CModalState& modal, double feed, int pecks = 1);
// The approach to the hole at its Z rapid height and the canned cycle line ("G98" first when asked),
// then extra (the bolt circle's line) and "G80".
void WriteCannedCycle(CEvent& event, CModalState& modal, TString& stream, Cycle cycle, const Hole& hole,
                      bool withG98, const char* extra = nullptr);
// One hole tapped between its Z rapid height and bottom under the board's tapping commands.
void WriteTapStrokes(CEvent& event, CModalState& modal, TString& stream, const Hole& hole);
// "M79 P19": the board's tapping starts, once per event.
void WriteTapStart(TString& stream);

// The hole point and rapid height of a mill hole resolved against the running position (which takes
// them), with the fixture offset added to what is returned.
void ResolveMillHole(const CEventField& x, const CEventField& y, const CEventField& z, const CEventField& zRapid,
                     int fixture, double running[4], double point[3], double& rapid);
// A mill hole drawn where its fields put it: ResolveMillHole, then DrawMillHole with a cross.
void DrawHoleOf(const EventDrawStyle& style, const CEventField& x, const CEventField& y, const CEventField& z,
                const CEventField& zRapid, int fixture, double running[4], double box[6]);
// The rapid marker when the style asks for it, then a cross (or a ring) at the hole's bottom.
void DrawMillHole(const EventDrawStyle& style, const double point[3], double rapid, bool ring, double box[6]);
// A lathe hole on the spindle axis at x: arrow at the bottom, the line up to the rapid point.
void DrawLatheHole(const EventDrawStyle& style, double x, double bottom, double rapid, double box[6]);
// Half the tool's diameter, 3.175 when it has none.
double HoleRadius(int tool);

}  // namespace drillcycles
