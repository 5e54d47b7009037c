/*
 * Runs one conversion from command line to status and error text. The request is parsed,
 * MakeQelConverter picks the converter for its pair of codes, and RunConversion does the work,
 * with a progress screen if the requester's window can take one. RunQelConvert wraps this in
 * loading and saving the language setting.
 */
#include "tools/qel/QelConvert.h"

#include <optional>

#include "converters/ProgressScreen.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "tools/qel/CamWriters.h"
#include "tools/qel/KwaRewriter.h"
#include "tools/qel/KwbReader.h"
#include "tools/qel/KwtReader.h"
#include "tools/qel/QelTexts.h"

namespace {

// The requester's window when a screen is there to draw into; null otherwise.
HWND RequesterWindow(const ConvertRequest& request) {
  if (request.window == 0 || !IsDisplayAvailable()) return nullptr;
  HWND window = reinterpret_cast<HWND>(request.window);
  return IsWindow(window) ? window : nullptr;
}

// Only the missing word and the bad byte depend on a place in the input, so only they name a line.
// Success gives an empty text, which clears the caller's error.
std::string Explained(int status, const CQelConverter& converter) {
  const std::string line = " at line " + std::to_string(converter.FaultLine());
  switch (status) {
    case eConvertWrongSource: return "the converter does not read this source code";
    case eConvertNoInput: return "the input file cannot be read or holds no program";
    case eConvertWrongTarget: return "the converter does not write this target code";
    case eConvertNoOutput: return "the output file cannot be written";
    case eConvertMissingWord: return "a line holds no word where one is needed" + line;
    case eConvertAborted: return "the conversion was aborted";
    case eConvertBadByte: return "a NUL or 0xFF byte" + line + ": the file is no block text";
    default: return {};
  }
}

// An unreadable request and an unserved pair of codes both answer eConvertNoInput, so only the
// error text tells them apart from a missing input file.
int Convert(const std::string& commandLine, const QelTexts& texts, std::string& error) {
  const std::optional<ConvertRequest> request = ParseConvertRequest(commandLine);
  if (!request) {
    error = "the request does not hold six fields";
    return eConvertNoInput;
  }
  std::unique_ptr<CQelConverter> converter = MakeQelConverter(*request);
  if (!converter) {
    error = "no conversion from code " + std::to_string(request->sourceCode) + " to code " +
            std::to_string(request->targetCode);
    return eConvertNoInput;
  }
  HWND requester = RequesterWindow(*request);
  int status = eConvertDone;
  // The constructor may already have failed, for example on opening its files. No screen is raised
  // then, and RunConversion(nullptr) just hands that status back.
  if (requester && converter->TitleTextId() != 0 && converter->Status() == eConvertDone) {
    ProgressScreen screen(requester, texts, converter->TitleTextId(), FaultsShown::eEvery);
    status = converter->RunConversion(&screen);
  } else {
    status = converter->RunConversion(nullptr);
  }
  error = Explained(status, *converter);
  return status;
}

}  // namespace

std::unique_ptr<CQelConverter> MakeQelConverter(const ConvertRequest& request) {
  switch (request.sourceCode) {
    case eCodeProgramText:
      if (request.targetCode == eCodeCamMill || request.targetCode == eCodeCamMillSecond)
        return std::make_unique<CCamMillWriter>(request);
      if (request.targetCode == eCodeCamLatheTarget) return std::make_unique<CCamLatheWriter>(request);
      return nullptr;
    // The target is not checked here: the KWA reader refuses a wrong one itself with a status, so
    // the caller gets a converter rather than null.
    case eCodeKwaMill: return std::make_unique<CKwaReader>(request);
    case eCodeKwbMill:
      if (request.targetCode == eCodeProgramText) return std::make_unique<CKwbReader>(request);
      if (request.targetCode == eCodeKwaMill) return std::make_unique<CKwaRewriter>(request);
      return nullptr;
    case eCodeKwtLathe: return std::make_unique<CKwtReader>(request);
    default: return nullptr;
  }
}

int RunQelConvert(const std::string& commandLine, std::string& error) {
  // The language setting is read before anything else and written back at the end, whatever happened.
  QelTexts texts;
  texts.Load(IsDisplayAvailable());
  const int status = Convert(commandLine, texts, error);
  texts.SaveSetting();
  return status;
}
