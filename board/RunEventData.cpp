/*
 * Copies and resets event records; a copy takes the changed and valid marks along with the values.
 */
#include "board/RunEventData.h"

CRunEventData::CRunEventData(const CRunEventData& other) : Cells(other.Cells), Name(other.Name), Comment(other.Comment) {}

CRunEventData& CRunEventData::operator=(const CRunEventData& other) {
  if (this != &other) {
    Cells = other.Cells;
    Name.AssignString(other.Name);
    Comment.AssignString(other.Comment);
  }
  return *this;
}

void CRunEventData::ClearChanged() {
  for (CRunValueCell& cell : Cells) cell.Changed = 0;
}

void CRunEventData::Clear() {
  for (CRunValueCell& cell : Cells) {
    cell.Value = 0;
    cell.Changed = 0;
  }
  Name.AssignString(TString());
  Comment.AssignString(TString());
}

// cell must lie in 0 to eCellCount - 1; the mark is set even when the value is unchanged.
void CRunEventData::SetCell(int cell, int value) {
  Cells[cell].Value = value;
  Cells[cell].Changed = 1;
}
