#pragma once
// The I/O check program's own string table, the module "QECheckIO.mls" of the installation folder.
// Its message entries have the form number~TITLE~text~advice that the framework's message box splits.

// Loads the module and makes it the table the framework's message boxes and labels read; false when
// the module is missing (every text is then empty).
bool LoadProgramTexts();

// The 8-bit text of the entry, empty when it is missing. The buffer is the calling thread's own and
// its next call overwrites it.
const char* GetProgramText(int id);
