#pragma once
// The two event sheets of the programming display: sheet 1 (left) shows the event in front of the
// current one, or the program header in front of event 1; sheet 2 (right) the event being edited.

#include <string>

class CEvent;
class CEventField;
class CProgramDoc;
class CSpreadSheet;

// Places sheet 1 and sheet 2 side by side in the information window.
// Two texts of the language module with a separator between them. The module gives each text in one
// buffer per thread, so the first is copied before the second is read.
std::string TextsJoined(int first, const char* between, int second);

// The sheets start at top within the information window (below whatever stands over its top) and leave
// the room given free under them.
void LayoutEventSheets(int top = 2, int roomBelow = 0);
// White, 25 rows of prompt, value and mark.
void FormatEventSheet(CSpreadSheet& sheet);
// Column 1 of the header rows of sheet 1, in the rows the header item mask gives.
void FillHeaderValues(CSpreadSheet& sheet, const CProgramDoc& doc);
// The status cell (0, 2): solved or open for a contour element, open for a pending teach.
void ShowEventStatusCell(CEvent* event, CSpreadSheet& sheet);
// Sheet 1 from the current program and its current event number.
void FillEventSheet();
// Both sheets laid out and formatted, the current event loaded into the editor, sheet 1 filled.
void ShowProgramEditLayout(int top = 2, int roomBelow = 0);

// The header rows' label text ids in screen order, as the document's item mask shows them; the
// program name first. Returns the count.
int HeaderRowTexts(const CProgramDoc& doc, bool forProgScreen, int (&ids)[8]);
// The text an entered, computed or guessed field shows, and its abs/inc mark text id (0 for none).
// False when the field shows nothing.
bool FieldDisplay(CEventField& field, bool showComputed, std::string& value, int& markId);
