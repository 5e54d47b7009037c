#pragma once
// What every event family writes and reads the same way: program-file record lines, the parts of
// the older block-format event lines (units, marks, aux group, tool diameter), the keyword values a
// record is loaded from, and the facts of the current program the families look at.

#include <initializer_list>
#include <new>
#include <string>

#include "geometry/OffsetSide.h"

class CEvent;
class CGeoPosition;
struct CPointFields;
class CEventField;
class CKeywordValue;
class CProgramDoc;
class CProgramStream;

namespace eventrecord {

CProgramDoc& Program();
bool UsesAux();
bool UsesComments();
bool UsesFixture();
bool IsMetric();
// Millimetres (or mm/min) in the display unit of the block lines.
double Length(double mm);
// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "A", "I" or " ".
const char* Mark(const CEventField& field);
// The mill line's aux group: " AB%d AE%d " while the program uses aux functions, else " ".
std::string MillAuxGroup(const CEvent& event);
// The lathe line's tail: " AB%d AE%d" while the program uses aux functions, else nothing.
std::string LatheAuxTail(const CEvent& event);
// The tool's diameter in the tool table, in millimetres.
double ToolDiameter(int tool);
double ToolRadius(int tool);
// The radius with which a path joins its elements on a side: a tool-path program without an offset holds
// the tool centre itself, so its elements meet as they stand, with no arc of the tool's radius.
double JoinRadius(double toolRadius, OffsetSide side);
// The lathe line's speed word: " S%0.0f" for rev/min (kind 2), else " SS%0.0f" in ft/min when in inches.
std::string LatheSpeedWord(const CEventField& speed);

// Record lines: the literal (with its tabs), the value, "\n".
void WriteCoord(CProgramStream& stream, const char* literal, const CEventField& field);
void WriteDouble(CProgramStream& stream, const char* literal, double value);
void WriteInt(CProgramStream& stream, const char* literal, int value);
void WriteText(CProgramStream& stream, const char* literal, const std::string& text);
// The block line followed by its end.
void WriteBlockLine(CProgramStream& stream, const std::string& line, const char* end = ";\n");

// The program whose file is being loaded, whichever slot it is (the teach slot among them), else the
// current one: a loaded event reads its fields and its program's options from there.
CProgramDoc& LoadingProgram();
// The keyword value of a key while a program is being loaded, else null.
CKeywordValue* Key(const char* name);
// True while a program is being loaded.
bool IsLoading();

// Fixture offset of a fixture number (0 unless the program uses fixtures).
void FixtureOffset(int fixture, double offset[3]);

}  // namespace eventrecord

struct EditFieldList;
struct EventFieldTable;
class CModalSnapshot;

namespace eventrecord {

// The configured second text ids of AUXBEG and AUXEND.
int AuxBeginSecondText();
int AuxEndSecondText();
// AUXBEG 334 and AUXEND 336 with the configured second text ids; FIXTURE 985 where offered.
void SetBasePrompts(CEvent& event, bool offersFixture);

// The optional fields of an edit list, by the rules every family shares.
void AddSpeed(EditFieldList& list, CEventField& speed);
void AddAux(EditFieldList& list, CEvent& event);
void AddComment(EditFieldList& list, CEvent& event);
void AddFixture(EditFieldList& list, CEvent& event);
// AUXBEG and AUXEND, FIXTURE, then COMMENT, as far as the program uses them.
void AddAuxFixtureComment(EditFieldList& list, CEvent& event);
// True while the current program is the DRO's single-operation program.
bool InSingleOperationProgram();

// The motion kind in both places of a snapshot.
void SetMotionKind(CModalSnapshot& snapshot, int kind);
// The snapshot's point items: from a point's three fields with their modes, or an absolute point.
void PutPoint(CModalSnapshot& snapshot, const CPointFields& point);
void PutPoint(CModalSnapshot& snapshot, const double point[3]);
// 40, 42 or 41 for a tool offset of 0, 1 or 2.
int CompensationCode(int toolOffset);

}  // namespace eventrecord

namespace eventrecord {
// A new event of the class, marked valid; null when it cannot be allocated.
template <class Event>
Event* MakeValid() {
  Event* event = new (std::nothrow) Event();
  if (event != nullptr) event->MarkValid();
  return event;
}
}  // namespace eventrecord

namespace eventrecord {
// The entry attributes (not the values) of the list's fields, in order, into the event's fields.
void CopyAttributes(std::initializer_list<CEventField*> fields, const EditFieldList& list);
// Fields a class does not offer: no prompt and no second text, so no list shows them.
void HidePrompts(std::initializer_list<CEventField*> fields);
// Value and alternate value of each length multiplied by the factor.
void ScaleFields(std::initializer_list<CEventField*> fields, double factor);
// A coordinate as used, made absolute against a running value, which then takes it.
double Resolve(const CEventField& field, double& running);
// A value set by an accessor: stored and entered (coordinates also made absolute when asked).
void SetEntered(CEventField& field, double value, bool absolute = false);
void SetEnteredInt(CEventField& field, int value);
// A point's three fields as used, and a point set into them as entered absolute values.
void ReadPoint(const CPointFields& fields, CGeoPosition& out);
void EnterPoint(CPointFields& fields, const CGeoPosition& point);
// The cutting fields an event hands along the modal chain; a null pointer is a field it has not.
struct CuttingFields {
  CEventField* tool = nullptr;
  CEventField* speed = nullptr;
  CEventField* feed = nullptr;
  CEventField* zFeed = nullptr;
  CEventField* fixture = nullptr;
  // The drilling events' number of pecks: handed along, never marked.
  CEventField* pecks = nullptr;
};
// The cutting fields of the milling motions (line, arc, helix, engrave), by their names; without the
// fixture where a call leaves it out.
template <class Event>
CuttingFields MillingCuttingFields(Event& event, bool withFixture = true) {
  return {&event.TOOL, &event.RPM, &event.FEEDRATE, &event.ZFEEDRATE, withFixture ? &event.FIXTURE : nullptr};
}
// The prompts these fields have in every family that does not name others: TOOL 116, RPM 350,
// FEEDRATE 211, ZFEEDRATE 210.
void SetCuttingPrompts(const CuttingFields& fields);
// The fields as used into the snapshot's tool, spindle speed, feed, Z feed and fixture items.
void PutCuttingState(CModalSnapshot& snapshot, const CuttingFields& fields);
// Each field the operator has not entered takes the snapshot's item; then every one is marked.
void TakeCuttingState(const CModalSnapshot& snapshot, const CuttingFields& fields);
// The cutting fields in an edit list: the speed (with a spindle output), Z feed, feed and tool.
void AddCuttingFields(EditFieldList& list, const CuttingFields& fields);
// The event's type code and name and its cutting fields in their roles of the field table (tool 0,
// speed 1, feed 3, Z feed 5, pecks 8, fixture 42), with AUXBEG and AUXEND in 26 and 27.
void PutCuttingRoles(EventFieldTable& table, CEvent& event, const CuttingFields& fields);
// The lathe's unit kinds into the snapshot: speed kind 1 for a surface speed, feed kind 1 for a feed
// per revolution, else 0.
void PutLatheUnitKinds(CModalSnapshot& snapshot, const CEventField& speed, const CEventField& feed);
// On a lathe with spindle control, a speed and a feed not entered take the snapshot's unit kinds
// (kind item 0: rev/min and per minute, kind 2; otherwise 1).
void TakeLatheUnitKinds(const CModalSnapshot& snapshot, CEventField* speed, CEventField* feed);
// SysStat's continued-contour flag: the editor raises it while a new event follows a line or arc
// whose CONTINUE is yes.
unsigned char& ContinuedContour();
}  // namespace eventrecord
