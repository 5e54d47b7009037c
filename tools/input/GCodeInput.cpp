/*
 * Runs one conversion from a command line to a status and an error text. The line is parsed into a
 * request, the request's source code picks the converter, and the converter runs with a progress
 * screen when the requester's window can be used, otherwise without one. The status is then put
 * into words from what the converter kept of its fault. The language texts are loaded before all
 * this and outlive it, since the progress screen draws on them.
 */
#include "tools/input/GCodeInput.h"

#include <optional>

#include "converters/ProgressScreen.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "tools/input/CamLatheInput.h"
#include "tools/input/CamMillInput.h"
#include "tools/input/FadalInput.h"
#include "tools/input/HaasInput.h"
#include "tools/input/InputTexts.h"

namespace {

template <typename Mill>
std::unique_ptr<CGCodeConverter> MakeMill(const ConvertRequest& request) {
  auto converter = std::make_unique<Mill>(request);
  // Only a flag of exactly 1 switches two-axis mode on; with any other value the mill keeps the
  // mode it was built with.
  if (request.flag == 1) converter->SetTwoAxisMode(1);
  return converter;
}

// The requester's window when a screen is there to draw into; null otherwise.
HWND RequesterWindow(const ConvertRequest& request) {
  if (request.window == 0 || !IsDisplayAvailable()) return nullptr;
  // The handle arrives as a number in the request, so it may name no existing window; IsWindow
  // sorts that out before it is drawn into.
  HWND window = reinterpret_cast<HWND>(request.window);
  return IsWindow(window) ? window : nullptr;
}

}  // namespace

std::string ConversionErrorText(int status, const CGCodeConverter& converter) {
  const std::string line = " at line " + std::to_string(converter.FaultLine());
  // A line refused with a notice of its own says what is wrong with it.
  if (status != eConvertDone && !converter.Notice().empty())
    return "line " + std::to_string(converter.FaultLine()) + ": " + converter.Notice();
  // RefuseLine gives each refusal the status eConvertMissingWord together with a notice, so the
  // general text for that status is reached only when no notice was left.
  switch (status) {
    case eConvertWrongSource: return "the converter does not read this source code";
    case eConvertNoInput: return "the input file cannot be read";
    case eConvertWrongTarget: return "the converter writes only program text (target 100)";
    case eConvertNoOutput: return "the output file cannot be written";
    case eConvertUnknownGCode: return "G" + std::to_string(converter.UnknownGCode()) + " is not recognized" + line;
    case eConvertMissingWord: return "a cycle line holds no word" + line;
    case eConvertAborted: return "the conversion was aborted";
    case eConvertBadByte: return "a NUL or 0xFF byte" + line + ": the file is no G-code text";
    default: return {};
  }
}

std::unique_ptr<CGCodeConverter> MakeConverter(const ConvertRequest& request) {
  switch (request.sourceCode) {
    case eCodeCamMill: return MakeMill<CCamMillInput>(request);
    case eCodeHaas: return MakeMill<CHaasInput>(request);
    case eCodeFadal: return MakeMill<CFadalInput>(request);
    case eCodeCamLathe: return std::make_unique<CCamLatheInput>(request);
    default: return nullptr;
  }
}

namespace {

int Convert(const std::string& commandLine, const InputTexts& texts, std::string& error) {
  const std::optional<ConvertRequest> request = ParseConvertRequest(commandLine);
  if (!request) {
    // This shares its status with an unreadable input file; only the error text tells them apart.
    error = "the request does not hold six fields";
    return eConvertNoInput;
  }
  std::unique_ptr<CGCodeConverter> converter = MakeConverter(*request);
  if (!converter) {
    error = "no converter reads source code " + std::to_string(request->sourceCode);
    return eConvertNoInput;
  }
  HWND requester = RequesterWindow(*request);
  int status = eConvertDone;
  if (requester && converter->Status() == eConvertDone) {
    ProgressScreen screen(requester, texts, converter->TitleTextId());
    status = converter->RunConversion(&screen);
  } else {
    status = converter->RunConversion(nullptr);
  }
  error = ConversionErrorText(status, *converter);
  // A conversion can succeed and still leave a notice, as a HAAS M99 without a call does through
  // EndWithNotice. Callers must therefore judge success by the status, not by an empty error text.
  if (status == eConvertDone && !converter->Notice().empty()) error = converter->Notice();
  return status;
}

}  // namespace

int RunGCodeInput(const std::string& commandLine, std::string& error) {
  // The language setting is read before anything else and written back at the end, whatever happened.
  InputTexts texts;
  texts.Load(IsDisplayAvailable());
  const int status = Convert(commandLine, texts, error);
  texts.SaveSetting();
  return status;
}
