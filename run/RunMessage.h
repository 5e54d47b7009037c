#pragma once
// The one place where program execution shows its numbered messages and its plain error boxes.
// With the main window up they are modal boxes on the calling thread, as the run and preprocessing
// threads show them; without one (tests, programs without the control's window) they go to the
// error log and the error stream, and no key is waited for.

// Texts of our own beside the system's numbered messages.
constexpr int RunTextCompensationFailed = 9223;
constexpr int RunTextLineTooLong = 9224;
constexpr int RunTextArcRadiiDisagree = 9225;
constexpr int RunTextNotGCode = 9226;
constexpr int RunTextRunFileMissing = 9153;
constexpr int RunTextRecordTooLong = 9227;
constexpr int RunTextShortRead = 9228;

// Shows the message of a text id as a message box of the kind (0 warning, 1 error, 2 error closed by
// Esc or a soft key); a number other than 0 goes into its title. Returns the key that closed the box,
// 0 when none was shown.
int ShowRunMessage(int textId, int number, int kind);

// Shows a box with a literal text and caption and an OK button.
void ShowRunTextBox(const char* text, const char* caption);
