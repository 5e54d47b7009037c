/*
 * Saves and loads the tool table through a program stream held in memory, leaving the section's
 * text format to the shared lathe table reader and writer; a load touches the table only after the
 * whole file has proved readable.
 */
#include "screens/setup/LatheToolTableFile.h"

#include "board/SysStat.h"
#include "events/ProgramStream.h"
#include "events/ProgramText.h"
#include "events/RecordReader.h"
#include "platform/LastError.h"

namespace {
constexpr int kNotWritten = 4460;
constexpr int kDiskFull = 4461;
constexpr int kWriteProtected = 4462;
}  // namespace

bool SaveLatheToolTableFile(const char* path) {
  CProgramStream stream(0);
  WriteLatheToolTable(stream);
  return stream.SaveToFile(path);
}

bool LoadLatheToolTableFile(const char* path) {
  CProgramStream stream(1);
  const bool loaded = stream.LoadFromFile(path) && stream.IsText();
  if (loaded) {
    CRecordReader reader(&stream);
    // A file without the heading is read from its start.
    reader.SeekToText("SECTION TOOLTABLE");
    ReadLatheToolTable(reader);
  }
  GetSysStat().SetToolTableLoaded(true);
  return loaded;
}

void LoadLatheToolTable() { LoadLatheToolTableFile(kLatheToolTableFile); }

// Every error but these two, 0 included, gets the general text.
int LatheToolTableSaveFailureText(unsigned long error) {
  if (error == ERROR_DISK_FULL) return kDiskFull;
  if (error == ERROR_WRITE_PROTECT) return kWriteProtected;
  return kNotWritten;
}
