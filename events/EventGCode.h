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
void MakeLineFromState(const CModalState& modal, CGeoLineData& out);
void MakeArcFromState(const CModalState& modal, CGeoArcData& out);
// The events of an expansion list as one repeated group; nothing for a null list.
void WriteRepeatGroup(CModalState& modal, TString& stream, EventList* list, bool exportCode);
