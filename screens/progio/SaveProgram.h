#pragma once
// Saving the current program from the save screen: program text directly, a G-code program by copying
// its file, the older block formats and CAM G-code through the converter launcher, and through the
// serial line by way of a temporary file.

#include <string>

#include "screens/progio/FileManagement.h"

class CFileBrowserScreen;

// Results of ExportFile.
enum ExportResult : int {
  eExported = 0,        // written, or nothing to do for the type
  eExportDeclined = 1,  // the operator kept the name that the older format cannot hold
  eExportFailed = 2,    // the outside program failed, or the file it needs was not written
};

// Starts program with the arguments after a blank (no shell, no quoting) and waits in steps of a
// second with the message queue drained between them; the exit code, 1 when it did not start.
int RunProcessAndWait(const char* program, const std::string& arguments);

// Writes the current program to path in the format of the type (an extension with its dot).
int ExportFile(const std::string& path, const std::string& type, CFileBrowserScreen& screen,
               const FileDialogue& talk = OperatorDialogue());

// ProgIo_Save F7: saves to the entered name in the selected type, or sends over the serial line when
// the Look In field holds the pseudo drive. True when a file was written; savedPath is then its path.
bool SaveSelected(CFileBrowserScreen& screen, std::string& savedPath, const FileDialogue& talk = OperatorDialogue());
