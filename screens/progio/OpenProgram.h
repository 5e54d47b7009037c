#pragma once
// The open road: from the file chosen in the browser to the current program document. The open
// screen gathers the choice from its dialog and acts on the outcome in it.

#include <string>

struct OpenChoice {
  std::string path;        // the entered path without the type added
  bool nameEntered = true; // false when the name field was empty
  std::string type;        // the selected file type's extension, with its dot
  bool serial = false;     // the Look In field holds the serial pseudo drive: the file is received first
};

struct OpenOutcome {
  std::string path;           // the file opened, or the folder entered
  std::string fileName;       // its name and extension, as the file list shows it
  bool folderEntered = false; // the path named a folder, which is now the browse folder
};

// Results of OpenProgramFile.
enum OpenResult : int {
  eOpened = 0,
  eNotFound = 2,      // no such file, or the serial receive failed
  eNothingOpened = 3, // empty name, or a folder entered
  eProgramKept = 4,   // the operator kept the current program
  eNotReadable = 5,   // the program text cannot be read, or its machine mode was refused
  eNotConverted = 6,  // the conversion failed
};

int OpenProgramFile(const OpenChoice& choice, OpenOutcome& outcome);
