#pragma once
// The conversion codes of a request and the exit statuses that the launcher and the converters share.

// Codes in the 100s are mill formats, in the 600s lathe formats.
enum ConversionCode {
  eCodeProgramText = 100,   // the control's own program text (or its G-code listing as a source)
  eCodeKwaMill = 101,       // older two-axis mill program
  eCodeKwbMill = 102,       // older mill program
  eCodeCamMill = 103,       // CAM mill G-code
  eCodeHaas = 104,          // HAAS G-code
  eCodeFadal = 107,         // FADAL G-code
  eCodeCamMillSecond = 108, // CAM mill G-code, second target
  eCodeKwtLathe = 601,      // older lathe program
  eCodeCamLathe = 602,      // CAM lathe G-code
  eCodeCamLatheTarget = 605 // CAM lathe G-code as a target
};

enum ConvertStatus {
  eConvertDone = 0,          // conversion done
  eConvertWrongSource = 1,   // the converter refuses the source code
  eConvertNoInput = 2,       // input not opened, or nothing converted (request, routing, start)
  eConvertWrongTarget = 5,   // the converter refuses the target code
  eConvertNoOutput = 6,      // the output file cannot be opened or written
  eConvertUnknownGCode = 11, // a G code the dialect does not know
  eConvertMissingWord = 12,  // a line without a word where one is needed
  eConvertAborted = 13,      // the operator aborted with Esc or M
  eConvertBadByte = 14       // a NUL or 0xFF byte in the input: no text file
};
