#pragma once
// The lathe tool table on disk: one TOOLTABLE section of program text, as the setup menu saves it,
// the start-up reads it back and the service codes copy it to and from a floppy.

// The file in the control's current folder.
inline constexpr const char* kLatheToolTableFile = "TOOLTABLE.qen";

// Writes the machine's lathe tool table to the file, replacing it whole or not at all; false when it
// could not be written (the thread's last error says why; the old file is kept).
bool SaveLatheToolTableFile(const char* path);

// Reads the tools the file holds into the machine's table and makes the current tool current again;
// false, with the table unchanged, when the file is missing or is not text. Either way the table counts
// as entered afterwards.
bool LoadLatheToolTableFile(const char* path);

// The start-up's load of kLatheToolTableFile; nothing is reported when it is missing.
void LoadLatheToolTable();

// The language text that tells the operator why a save failed, from the error SaveLatheToolTableFile
// left.
int LatheToolTableSaveFailureText(unsigned long error);
