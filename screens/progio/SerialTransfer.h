#pragma once
// Programs over the RS-232 line: the outside transfer program QENComm moves one file per start, and
// the control waits for it with the screens kept drawn and the operator able to stop it.

#include <string>

#include "screens/progio/FileManagement.h"

// The file a transfer of that type goes through: "C:\TempRS232.GCD" for a received G-code file,
// "C:\22448067" + type for everything else.
std::string SerialTemporaryFile(const std::string& type, bool receive);

// QENComm's one argument: "r" or "s", the file, "COM" + the configured port and the baud rate.
std::string SerialCommandLine(bool receive, const std::string& file);

// Receives into the file; QENComm's exit code, 0 for success (also when it could not start, so the
// read that follows fails). A receive stopped by the operator leaves no file.
int ReceiveFile(const std::string& temporaryFile, const FileDialogue& talk = OperatorDialogue());
// Sends the file; the outcome is shown, the file left to the caller.
void SendFile(const std::string& temporaryFile, const FileDialogue& talk = OperatorDialogue());
