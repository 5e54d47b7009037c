/*
 * Implements the table over a vector whose size is fixed at construction; a record counts as set
 * when its number is non-zero.
 */
#include "board/OffsetTable.h"

COffsetTable::COffsetTable() : records(kSize) { ClearAll(); }

void COffsetTable::ClearAll() {
  for (COffsetRecord& record : records) record.Clear();
}

COffsetRecord& COffsetTable::GetRecord(int n) {
  // Writing through the result for n = 10 therefore changes entry 0.
  if (n < 0 || n >= GetSize()) n = 0;
  return records[n];
}

int COffsetTable::CountOffsets() const {
  int count = 0;
  for (const COffsetRecord& record : records)
    if (record.GetNumber() != 0) ++count;
  return count;
}
