#include "tools/checkio/ProgramTexts.h"

#include "framework/ResourceText.h"
#include "platform/ResourceModule.h"
#include "settings/CConfig.h"

namespace {

constexpr char kModuleName[] = "QECheckIO.mls";
constexpr int kTextBufferSize = 512;

HMODULE& Module() {
  static HMODULE module = nullptr;
  return module;
}

}  // namespace

bool LoadProgramTexts() {
  if (!Module()) Module() = LoadLibrary(kModuleName);
  if (!Module()) return false;
  // The framework's boxes take their texts and key labels from this table, never from the control's
  // language module.
  LanguageModule = Module();
  SetResourceModule(Module());
  return true;
}

const char* GetProgramText(int id) {
  // Poll threads and the fault watch fetch texts too: a buffer per thread.
  thread_local char text[kTextBufferSize];
  text[0] = 0;
  if (Module()) LoadString(Module(), static_cast<UINT>(id), text, kTextBufferSize);
  return text;
}
