#pragma once
// The one place where program execution shows its numbered messages and its plain error boxes.

// Texts of our own beside the system's numbered messages.
constexpr int RunTextCompensationFailed = 9223;
constexpr int RunTextLineTooLong = 9224;
constexpr int RunTextArcRadiiDisagree = 9225;
constexpr int RunTextNotGCode = 9226;
constexpr int RunTextRunFileMissing = 9153;
constexpr int RunTextRecordTooLong = 9227;
constexpr int RunTextShortRead = 9228;

// Shows the message of a text id with a number in its title; kind 0 warning, 2 error.
void ShowRunMessage(int textId, int number, int kind);

// Shows a box with a literal text and caption and an OK button.
void ShowRunTextBox(const char* text, const char* caption);
