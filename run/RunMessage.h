#pragma once
// The one place where program execution shows its numbered messages and its plain error boxes.
// With the main window up they are modal boxes on the calling thread, as the run and preprocessing
// threads show them; without one (tests, programs without the control's window) they go to the
// error log and the error stream, and no key is waited for.

#include <functional>

// Texts of our own beside the system's numbered messages.
constexpr int RunTextCompensationFailed = 9223;
constexpr int RunTextLineTooLong = 9224;
constexpr int RunTextArcRadiiDisagree = 9225;
constexpr int RunTextNotGCode = 9226;
constexpr int RunTextRunFileMissing = 9153;
constexpr int RunTextRecordTooLong = 9227;
constexpr int RunTextShortRead = 9228;
constexpr int RunTextWordWithoutNumber = 9232;
constexpr int RunTextNumberNotHeld = 9242;
constexpr int RunTextSectionTakesState = 9243;
constexpr int RunTextLabelMissing = 9237;
constexpr int RunTextArcLeavesPlane = 9238;
constexpr int RunTextToolOutsideTable = 9239;
constexpr int RunTextCallsNestTooDeep = 9240;
constexpr int RunTextNoFeed = 9241;
constexpr int RunTextIncremental = 9244;
constexpr int RunTextCycleRBelowBottom = 9245;
constexpr int RunTextPeckWithoutDepth = 9246;
constexpr int RunTextGCodeNotKnown = 9247;
constexpr int RunTextWordsClash = 9248;
constexpr int RunTextFeedPerRevNotHeld = 9249;
constexpr int RunTextUnitsNotNamed = 9250;
constexpr int RunTextAxisNotOnMachine = 9251;
constexpr int RunTextCycleRepeatCount = 9252;
constexpr int RunTextStartBlockMissing = 9253;
constexpr int RunTextReturnNotKnown = 9262;
constexpr int RunTextWordsAfterEnd = 9263;
constexpr int RunTextWordNotKnown = 9264;
constexpr int RunTextWordWithoutUse = 9265;
constexpr int RunTextCycleWordMissing = 9266;
constexpr int RunTextCallRepeatCount = 9267;
constexpr int RunTextToolWithoutRadius = 9268;

#include <string>
#include <utility>

// The kind of box of an error closed by Esc or a soft key.
constexpr int kErrorBox = 2;

// Where in a G-code file a refusal was found: the block's own N number, else the file's line.
struct RunLocation {
  RunLocation(int blockNumber = 0, int fileLine = 0, std::string wordAtFault = std::string())
      : block(blockNumber), line(fileLine), word(std::move(wordAtFault)) {}
  int block;         // N of the block's own line, 0 when it has none
  int line;          // line of the G-code file, counted from 1; 0 for lines of no file
  std::string word;  // the word at fault ("G38.2", "X") where the message names it, else empty
};

// "N120", "line 7", "G38.2 at line 7", or empty when none is known.
std::string DescribeLocation(const RunLocation& where);

// Shows the message of a text id as a message box of the kind (0 warning, 1 error, 2 error closed by
// Esc or a soft key); a number other than 0 goes into its title. Returns the key that closed the box,
// 0 when none was shown.
int ShowRunMessage(int textId, int number, int kind);

// Shows the refusal of a program as ShowRunMessage does (an error closed by Esc or a soft key) with
// where it was found in its text, and always writes that place into the error log line.
int ShowRunRefusal(int textId, const RunLocation& where);

// Tests see each refusal here instead of a box; null puts the box back.
void SetRunRefusalSink(std::function<void(int textId, const RunLocation& where)> sink);

// Shows a box with a literal text and caption and an OK button.
void ShowRunTextBox(const char* text, const char* caption);

// The main window's boxes, put in place when it is built.
struct RunMessageWindow {
  std::function<int(int textId, int number, int kind)> showMessage;
  std::function<void(const char* text, const char* caption)> showTextBox;
  std::function<int(int textId, const char* place)> showRefusal;
};
void SetRunMessageWindow(RunMessageWindow window);
