/*
 * Carries a conversion from opened files to a saved or deleted output. A derived constructor calls
 * OpenFiles, then RunConversion calls the derived Convert, which can use ConvertLinesShown to walk
 * the input. The shared status steers it all: once it is no longer done, the loop ends and nothing
 * is saved.
 */
#include "tools/qel/QelConverter.h"

#include <cctype>

#include "platform/Files.h"
#include "platform/TextFile.h"

CQelConverter::CQelConverter(const ConvertRequest& convertRequest) : request(convertRequest) {}

void CQelConverter::OpenFiles() {
  input = InputText::Open(request.inputPath);
  if (!input) {
    status = eConvertNoInput;
    return;
  }
  // The output is created (or emptied) now, as the requester expects; its content comes at the end.
  if (!TextFile::Open(request.outputPath, "wt")) {
    status = eConvertNoOutput;
    return;
  }
  // Set only after the file was really created, so RunConversion never deletes an output that this
  // converter did not empty itself.
  outputCreated = true;
}

bool CQelConverter::NextLine(std::string& line) {
  if (!input) return false;
  const LineRead read = input->ReadStreamLine(line);
  if (read == LineRead::eBadByte) {
    if (status == eConvertDone) {
      status = eConvertBadByte;
      faultLine = linesRead + 1;
    }
    return false;
  }
  if (read != LineRead::eLine) return false;
  ++linesRead;
  return true;
}

CQelConverter::InputMark CQelConverter::MarkInput() const {
  return {input ? input->Tell() : 0, linesRead};
}

void CQelConverter::ReturnTo(const InputMark& mark) {
  if (input) input->Seek(mark.offset);
  linesRead = mark.lines;
}

std::string CQelConverter::UpperCase(std::string line) {
  // The cast to unsigned char matters because toupper is undefined for negative values.
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return line;
}

std::string CQelConverter::OutputName() const {
  const std::string& path = request.outputPath;
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is sought after the folder is cut off, so "C:\A.B\PART" gives PART.
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

bool CQelConverter::PollAbortKey() {
  if (status == eConvertAborted) return true;
  if (display && display->AbortPressed()) status = eConvertAborted;
  return status == eConvertAborted;
}

void CQelConverter::ConvertLinesShown(const std::function<void(const std::string&)>& convert) {
  int shownNumber = 0;
  std::string line;
  while (status == eConvertDone) {
    const bool read = NextLine(line);
    // A bad byte goes on to the display as an error, while the plain end of input leaves quietly.
    if (!read && status != eConvertBadByte) return;
    ++shownNumber;
    if (read) convert(UpperCase(line));
    if (display) display->ShowLine(shownNumber, WithoutLineEnd(line), status, -1, {});
    if (status == eConvertAborted) return;
    if (status != eConvertDone) {
      if (status != eConvertBadByte) faultLine = linesRead;
      if (display) display->HoldError();
      return;
    }
  }
}

int CQelConverter::RunConversion(ConversionDisplay* shownOn) {
  if (status != eConvertDone) return status;
  display = shownOn;
  Convert();
  display = nullptr;
  if (status == eConvertDone) {
    if (!output.SaveTo(request.outputPath)) status = eConvertNoOutput;
  } else if (outputCreated) {
    // A failed or aborted conversion leaves no half program behind.
    DeleteFile(request.outputPath.c_str());
  }
  return status;
}
