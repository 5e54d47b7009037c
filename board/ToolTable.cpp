/*
 * Builds the table at its fixed size and looks records up by number, with record 0 as the
 * fallback.
 */
#include "board/ToolTable.h"

CToolTable::CToolTable() : records(kSize) { ClearAll(); }

void CToolTable::ClearAll() {
  for (CToolRecord& record : records) record.Clear();
}

CToolRecord& CToolTable::GetRecord(int n) {
  if (n < 0 || n >= GetSize()) n = 0;
  return records[n];
}

int CToolTable::CountTools() const {
  int count = 0;
  for (const CToolRecord& record : records)
    if (record.GetNumber() != 0) ++count;
  return count;
}

// Number 0 counts as defined even when cleared, because a cleared record's number is 0.
bool CToolTable::IsToolDefined(int n) const { return n >= 0 && n < GetSize() && records[n].GetNumber() == n; }
