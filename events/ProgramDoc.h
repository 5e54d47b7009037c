#pragma once
// One conversational program in memory: its events, its header options, its file name and its modal
// state. The control keeps five of them for its whole run, each with a fixed role.

#include <atomic>
#include <functional>
#include <string>

#include "events/ModalState.h"
#include "framework/EventList.h"

class CEvent;
class CProgramStream;
class CRecordReader;

// 1 while the current program's IS_TOOLPATH option is set.
extern int ToolpathMode;

// What the program documents take from the operator screens; those screens install their own.
struct ProgramDocServices {
  // The program I/O screens' current folder without its trailing backslash.
  std::function<std::string()> browseFolder;
  // Sets an event's OK flag after loading.
  std::function<void(CEvent&)> updateEventOk;
  // Solves a lathe cycle's contour run of the current program (first index, one past the last).
  std::function<void(int, int)> resolveCycleContour;
};
ProgramDocServices& GetProgramDocServices();

class CProgramDoc {
public:
  // The header-options word: which options the program-header sheet offers.
  enum HeaderOption { eOfferDwell = 1, eOfferAux = 2, eOfferScale = 4, eOfferToolpath = 8, eOfferSpindleOff = 0x10,
                      eOfferFixture = 0x20 };

  CProgramDoc();
  ~CProgramDoc();
  CProgramDoc(const CProgramDoc&) = delete;
  CProgramDoc& operator=(const CProgramDoc&) = delete;

  void Reset(const char* newName);
  void GetFullPath(std::string& out) const;
  EventList* GetExpansionList() const { return expansionList; }
  void SetExpansionList(EventList* list) { expansionList = list; }
  CRecordReader* GetRecordReader() const { return recordReader; }
  void SetRecordReader(CRecordReader* reader) { recordReader = reader; }

  // Saves (stream writing, mode 0), exports (modes 1, 2) or loads (loading stream).
  bool SerializeProgram(CProgramStream& stream, const char* fileName);
  void WriteHeaderOptions(CProgramStream& stream);
  void WriteEventsSection(CProgramStream& stream);
  void SetToolpathMode(bool flag);
  void SetFixtureAll(int n);
  int SetFixtureWhereUnset(int n);
  void ReplaceFixture(int newNumber, int oldNumber);

  int ReadMillHeader(CRecordReader& reader);
  int ReadLatheHeader(CRecordReader& reader);
  int ParseEvents(CRecordReader& reader, CProgramStream& stream);
  void ResolveContourRuns();
  // The curve file of the DXF option; false when it could not be written whole.
  bool WriteCurveFile();

  CModalState modal;
  EventList events;
  unsigned char modified = 0;
  unsigned char named = 0;
  double SCALE = 1.0;
  unsigned char USE_DWELL = 0;
  unsigned char USE_AUX = 0;
  unsigned char USE_COMMENTS = 0;
  unsigned char IS_TOOLPATH = 0;
  unsigned char IS_SPINDLEOFF = 1;
  int currentEventNumber = 0;
  // The position thread asks whether fixture offsets apply while the GUI and run threads load, reset
  // and edit the program.
  std::atomic<int> USE_FIXTURE{0};
  std::string name;
  std::string extension = ".QEN";
  int headerOptions;
  unsigned char gcodeProgram = 0;
  // The folder a G-code program was loaded from, kept by program I/O.
  std::string gcodeFolder;
  int loadStartIndex = 0;
  unsigned char inEditor = 0;

private:
  // Applies the header values that the file holds, on a mill and on a lathe alike; answers the
  // records read.
  int ReadHeader(CRecordReader& reader);
  bool LoadProgram(CProgramStream& stream, const char* fileName);
  bool SaveProgram(CProgramStream& stream, const char* fileName);
  // The older block formats, by the stream's mode.
  bool ExportBlocks(CProgramStream& stream, const char* fileName);

  CRecordReader* recordReader = nullptr;
  EventList* expansionList = nullptr;
};

// Slots 0 to 4; any other slot gives slot 0.
CProgramDoc& GetProgramDoc(int slot);
// The document of the slot the status object has selected.
CProgramDoc& CurrentProgramDoc();
// The document a program file is being loaded into (its record reader set), whichever slot it is, or
// null while no load runs. One load runs at a time: the keyword values it reads are one set.
CProgramDoc* ProgramDocBeingLoaded();
// The current program document has no events.
bool IsCurrentProgramEmpty();

// Keeps the subprogram events' ranges right before an event is inserted as number n (1-based).
bool RenumberSubEventRanges(EventList& list, int n);
// Each subprogram event at or after position from (0-based), in order, until visit returns false;
// no other event is visited. The cursor is left on the last one visited.
void ForEachRangeEvent(EventList& list, int from, const std::function<bool(CEvent&)>& visit);
