// Resource modules as they come: a language module file of any bytes is loaded, its texts and
// bitmaps are asked for, and it is freed again.

#include "platform/ResourceModule.h"
#include "tests/fuzz/FuzzMachine.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  qen::fuzz::FuzzMachine::Put(machine.Install() / "FUZZ.mls", data, size);
  const HMODULE module = LoadLibrary("FUZZ.mls");
  if (!module) return 0;
  // Ids the input names in its first bytes, and the ones the control asks for most.
  UINT ids[] = {0, 1, 92, 820, 8009, 9163, 65535, 0, 0};
  if (size >= 4) std::memcpy(&ids[7], data, 4);
  if (size >= 8) std::memcpy(&ids[8], data + 4, 4);
  for (const UINT id : ids) {
    char text[64];
    LoadStringA(module, id, text, sizeof text);
    LoadStringA(module, id, text, 1);
    WCHAR wide[64];
    LoadStringW(module, id, wide, 64);
    LoadModuleBitmap(module, id);
  }
  FreeLibrary(module);
  return 0;
}
