/*
 * Copies the document options, machine settings and table records that a program load can
 * overwrite, and writes them back on request. The constructor takes its copies by value, so it has
 * to run before the first header or table record is applied. Events are not covered: the loader
 * removes those itself before it calls PutBack.
 */
#include "events/LoadTakeBack.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"

namespace {

template <class Record, class Table>
std::vector<Record> RecordsOf(Table& table) {
  std::vector<Record> records;
  for (int n = 0; n < table.GetSize(); ++n) records.push_back(table.GetRecord(n));
  return records;
}

template <class Record, class Table>
void PutRecordsBack(const std::vector<Record>& records, Table& table) {
  // Stops at the shorter of the two: with 3 saved records and a table of 5, entries 3 and 4 keep
  // their present contents.
  for (int n = 0; n < table.GetSize() && n < static_cast<int>(records.size()); ++n) table.GetRecord(n) = records[n];
}

}  // namespace

CLoadTakeBack::CLoadTakeBack(const CProgramDoc& doc)
    : scale(doc.SCALE),
      useDwell(doc.USE_DWELL),
      useAux(doc.USE_AUX),
      useComments(doc.USE_COMMENTS),
      isToolpath(doc.IS_TOOLPATH),
      isSpindleOff(doc.IS_SPINDLEOFF),
      useFixture(doc.USE_FIXTURE),
      toolpathMode(ToolpathMode),
      metric(GetSysStat().IsMetric()),
      machineMode(SysStat::GetMachineMode()),
      home{GetSysStat().ReferenceValue(1), GetSysStat().ReferenceValue(2)},
      tools(RecordsOf<CToolRecord>(GetSysStat().GetToolTable())),
      fixtures(RecordsOf<COffsetRecord>(GetSysStat().GetFixtureTable())) {}

void CLoadTakeBack::PutBack(CProgramDoc& doc) const {
  doc.SCALE = scale;
  doc.USE_DWELL = useDwell;
  doc.USE_AUX = useAux;
  doc.USE_COMMENTS = useComments;
  doc.IS_TOOLPATH = isToolpath;
  doc.IS_SPINDLEOFF = isSpindleOff;
  doc.USE_FIXTURE = useFixture;
  // A load sets this global together with IS_TOOLPATH, so restoring the option alone could leave
  // the two disagreeing.
  ToolpathMode = toolpathMode;
  SysStat& status = GetSysStat();
  // The board hears of the units and the mode only when the load changed them.
  if (status.IsMetric() != metric) {
    if (metric) status.SetMetric();
    else status.SetInch();
  }
  if (SysStat::GetMachineMode() != machineMode) status.SetMachineMode(machineMode);
  status.ReferenceValue(1) = home[0];
  status.ReferenceValue(2) = home[1];
  PutRecordsBack(tools, status.GetToolTable());
  PutRecordsBack(fixtures, status.GetFixtureTable());
}
