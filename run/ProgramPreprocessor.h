#pragma once
// Turns the current program into the run file: the events write their G-code into one file, which
// the interpreter then reads into the run file, from the first block or from a restart block with a
// preamble that brings the machine into that block's state. The run screens show its progress and
// boxes; nothing here needs a window.

#include <functional>
#include <mutex>
#include <string>

#include "framework/TString.h"

class CModalState;
class CProgramDoc;
class EventList;

class CProgramPreprocessor {
 public:
  // Status of WriteEventsGCode.
  enum GenerationStatus { eGenerated = 0, eStopped = -1, eEventFailed = -2, eDeclined = -3 };
  // Results of WriteGCode and WriteGCodeFile.
  enum WriteResult { eWritten = 0, eNotWritten = 1, eNoEvents = 8 };

  CProgramPreprocessor();
  CProgramPreprocessor(const CProgramPreprocessor&) = delete;
  CProgramPreprocessor& operator=(const CProgramPreprocessor&) = delete;

  // Interprets the G-code file into a new run file, whose name goes into runFilePath. True when the
  // run file was written to the end; false on failure, a stop request or a run file that cannot be
  // made. The result flag follows.
  bool MakeRunFile(const TString* gcodePath, TString* runFilePath);

  // The listing variant while the NC export flag is set, else WriteGCodeFile. 8 for a program without
  // events, 1 when stopped, declined or not written whole, else 0. A G-code file that is not good for
  // a run also sets the result flag, so that no preprocessing starts on it.
  int WriteGCode(CProgramDoc& doc, const char* outputPath, int startEvent);
  int WriteGCodeFile(CProgramDoc& doc, const char* outputPath, int startEvent);
  // Writes the G-code of events first to last (1-based) of the list; returns the next event number
  // and leaves a GenerationStatus in status.
  int WriteEventsGCode(int first, int last, EventList& events, CModalState& modal, TString& out, int& status);
  // For a mill line or arc at the start event: the continuation flag of the modal state that the
  // events before it leave; 0 for other events or on any failure.
  int ModalFlagAt(CProgramDoc& doc, int eventNumber);
  // The NC listing of the current program (no file is written); the WriteGCode result.
  int ExportNcListing(TString& out, int exportMode);

  // "C:\\TEMP274.BIN" or "D:\\TEMP274.BIN" by the free space of the two drives.
  std::string ChooseRunFilePath() const;

  int GetResultFlag() const { return resultFlag; }
  void SetResultFlag(int flag) { resultFlag = flag; }
  int GetStartBlock() const { return startBlock; }
  void SetStartBlock(int block) { startBlock = block; }

  // Where the drive choice reads free megabytes, and where the generation shows its numbered boxes
  // (number 0: none in the title) and gets the closing key; null puts the control's own back.
  void SetFreeSpaceSource(std::function<unsigned long(const char* root)> source);
  void SetMessageBox(std::function<int(int textId, int number, int kind)> box);

 private:
  struct Generation {
    int status = eGenerated;
    int eventNumber = 0;  // where the generation ended
  };
  // The preamble, the events from startEvent on and the end of the program into out; the listing
  // variant while the NC export flag is set.
  Generation GenerateProgram(CProgramDoc& doc, int startEvent, TString& out);

  int resultFlag = 0;
  int startBlock = 0;
  TString gcodeText;
  TString listingText;
  int exportMode = 0;
  std::function<unsigned long(const char*)> freeSpace;
  std::function<int(int, int, int)> messageBox;
  // One generation at a time: the run screens and the diagnostic server share the object.
  std::recursive_mutex generationLock;
};

// The control's one preprocessor, shared by the run screens, the part drawing and the diagnostic
// server.
CProgramPreprocessor& GetProgramPreprocessor();
