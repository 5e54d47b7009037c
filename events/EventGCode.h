#pragma once
// The G-code pieces that the events compose their G-code from. Every piece appends whole lines to the
// stream and keeps the program's modal state up to date; numbers are in the display unit.

class CGeoArcData;
class CGeoLineData;
class CModalState;
class EventList;
class TString;

void WriteSpindleSpeed(CModalState& modal, TString& stream, bool force);
bool WriteSpindleModePrefix(CModalState& modal, TString& stream);
bool WriteFixtureChange(CModalState& modal, TString& stream);
bool WriteToolAndSpeed(CModalState& modal, TString& stream);
void WriteToolChange(CModalState& modal, TString& stream);
// The words of an arc move from where the tool stands (the plane, G2 or G3, end and centre offsets,
// the stop mode) after its feed; true when the feed is zero.
bool WriteArcWords(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc, bool exactStop);
void MakeLineFromState(const CModalState& modal, CGeoLineData& out);
void MakeArcFromState(const CModalState& modal, CGeoArcData& out);
// The events of an expansion list as one repeated group; nothing for a null list.
void WriteRepeatGroup(CModalState& modal, TString& stream, EventList* list, bool exportCode);
