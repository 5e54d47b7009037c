#pragma once
// Importing a file of another format: the converter launcher (or the DXF option program) turns it
// into program text in "ConvertedTemp.QEN", which is then read into the current program.

#include <string>

#include "platform/WindowTypes.h"

// Results of ImportFile.
enum ImportResult : int {
  eImported = 0,        // converted and read, or a G-code file outside the viewer
  eNothingToImport = 1, // program text, or in the viewer a G-code file or a DXF drawing
  eConverterFailed = 2, // the converter ended with a non-zero status, or the path cannot be requested
  eConvertedUnread = 3, // "ConvertedTemp.QEN" cannot be read
  eModeRefused = 5,     // the operator kept the machine mode the converted program would change
};

inline constexpr const char* kConvertedFile = "ConvertedTemp.QEN";

// A refused conversion leaves the converter's reason (line and cause) in refusal, when one is given; the
// reason is text to show, never acted on.
int ImportFile(const std::string& path, const std::string& type, std::string* refusal = nullptr);

// The request line for converting path of the given type into program text, drawn into window:
// "path, code, ConvertedTemp.QEN, 100, window, flag". A type the table does not list leaves out its
// code, so the launcher refuses the request. Empty when the path holds a comma, which would shift
// every later field.
std::string ConversionRequest(const std::string& path, const std::string& type, HWND window);

// True while program slot 4, the viewer's, is the current one: the open road then shows no message.
bool IsViewerSlotSelected();
