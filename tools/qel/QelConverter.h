#pragma once
// What every converter of QENQEL shares: the request's files, the reading of the input a line at a
// time (at most 199 characters, with its line end), the run over the lines with the progress display
// and the abort keys, and the output, which is saved whole when the conversion succeeds and not at all
// when it fails or is aborted.

#include <functional>
#include <optional>
#include <string>

#include "converters/ConversionDisplay.h"
#include "converters/ConvertCodes.h"
#include "converters/ConvertRequest.h"
#include "converters/InputText.h"
#include "converters/ProgramTextOutput.h"

class CQelConverter {
 public:
  explicit CQelConverter(const ConvertRequest& request);
  virtual ~CQelConverter() = default;
  CQelConverter(const CQelConverter&) = delete;
  CQelConverter& operator=(const CQelConverter&) = delete;

  // Converts the whole input and saves the output; the status. The display may be null.
  int RunConversion(ConversionDisplay* display);

  int Status() const { return status; }
  // The input line at which the conversion stopped with an error (0: none).
  int FaultLine() const { return faultLine; }
  // The title on the progress screen; 0 for a converter that draws nothing.
  virtual int TitleTextId() const { return 0; }
  const ProgramTextOutput& Output() const { return output; }

 protected:
  // Opens the input and makes sure the output can be created (emptied now, written at the end):
  // statuses 2 and 6.
  void OpenFiles();
  // The conversion into the output; sets the status on failure.
  virtual void Convert() = 0;

  // The next line with its line end, at most 199 characters; false at the end, and on a NUL or 0xFF
  // byte, which sets status 14.
  bool NextLine(std::string& line);
  // A place in the input to read from again.
  struct InputMark {
    std::size_t offset = 0;
    int lines = 0;
  };
  InputMark MarkInput() const;
  void ReturnTo(const InputMark& mark);
  // Every line of the input upper-cased through convert, shown on the display with its number; stops
  // at the first status that is not 0 (an error stays on screen for a while, an abort ends at once).
  void ConvertLinesShown(const std::function<void(const std::string&)>& convert);
  // Esc or M pressed: status 13 and true.
  bool PollAbortKey();
  // The line in upper case.
  static std::string UpperCase(std::string line);
  // The output file's name without folder and extension.
  std::string OutputName() const;

  ConvertRequest request;
  std::optional<InputText> input;
  ProgramTextOutput output;
  int status = eConvertDone;
  ConversionDisplay* display = nullptr;

 private:
  bool outputCreated = false;
  int faultLine = 0;
  int linesRead = 0;
};
