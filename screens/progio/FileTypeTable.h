#pragma once
// The table of file types the control can open, convert and export: the program text type built in,
// then the rows of "QENCONVERTER.INI" in the process's current folder, and the handshake file that
// tells the save screen's lists from the open screen's.

#include <string>
#include <vector>

#include "platform/WindowTypes.h"

struct FileTypeRow {
  std::string label;      // the first 20 characters, as the type list shows them
  std::string extension;  // with the dot, trailing blanks of its column dropped
  int code = 0;           // conversion code of the converter launcher
};

class FileTypeTable {
 public:
  static constexpr const char* kFileName = ".\\QENCONVERTER.INI";
  static constexpr const char* kProgramTextLabel = "ZUL            .QEN";
  static constexpr int kProgramTextCode = 100;
  static constexpr int kMaxLine = 79;

  // The rows of the file in file order, those of the hidden code left out; none when it is missing.
  static FileTypeTable Load();
  // Every row of the file, the hidden ones too.
  static std::vector<FileTypeRow> ReadRows();
  // 0 on mills; on lathes the save screen hides the code 602 and every other screen 605.
  static int HiddenCode();

  const std::vector<FileTypeRow>& Rows() const { return rows; }
  // True for program text files and for files of a type the table lists.
  bool Lists(const char* name) const;

 private:
  std::vector<FileTypeRow> rows;
};

// True for the files the control itself keeps at the root of a drive (the save handshake, the run file,
// Blockpad's scratch copy): they are no programs, and the browser does not offer them.
bool IsControlTempFile(const char* folder, const char* name);
// True while the handshake file "C:\FILEIO.TMP" says the save screen is showing the browser.
bool IsSaveHandshake();
// The open and save screens write their mode word into the handshake file.
bool WriteHandshake(const char* modeWord);
void DeleteHandshake();

bool IsListedFileType(const char* name);

// The type list (a drop-down combo box): the program text row and the table's rows, the first selected.
void FillFileTypeList(HWND combo);
// Selects the first row with the name's extension, the first row when none has it; a name without
// an extension of at least two characters leaves the selection.
void SelectFileTypeFor(HWND combo, const char* name);
// Selects the row of exactly this text; without one the selection stays.
void SelectFileTypeRow(HWND combo, const std::string& label);
// The text of the selected row; empty without a selection.
std::string SelectedFileTypeRow(HWND combo);
// The extension of the selected row; false without a selection or extension.
bool GetSelectedFileType(HWND combo, std::string& extension);
