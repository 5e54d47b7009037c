#pragma once
// The curve file of the DXF option: the geometry of the current program, event by event, in the
// records of CurveFile, written whole or not at all at its fixed path.

#include <cstdio>

class EventList;

// The fixed place of the curve file, mapped into the machine folder by the platform layer.
constexpr const char* kCurveFilePath = "C:\\QEN\\QENDXF.CRV";
// A caller's colour that stays for every event of an expansion.
constexpr int kKeepCallerColour = 16711935;

// The records of the list's events (no header, no end marker). expansionColours: the colours of a
// subprogram's expansion, or the caller's colour when that is kKeepCallerColour. False when the list
// or an event's writer fails.
bool WriteCurveEventList(EventList& list, std::FILE* file, bool expansionColours, int callerColour);
