#pragma once
// Resource-only modules: string tables and bitmaps by id, in data files of the project's own format
// (ResourceModuleFormat.h), found by name in the installation folder without regard to case.

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

// The same module loaded twice gives the same handle; it stays until freed as often as loaded.
// Null with ERROR_MOD_NOT_FOUND when there is no such module or it is not one.
HMODULE LoadLibrary(LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// The text of an id in the Windows 8-bit code page (1252); at most size - 1 characters and a NUL;
// answers the characters copied, 0 (and an empty text) when the module has no such text.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
// The same in 16-bit characters. With size 0, buffer is taken as LPWSTR* and receives a read-only
// pointer to the text, which lives as long as the module; the answer is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

struct ModuleBitmap {
  UINT width;
  UINT height;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};
// A bitmap of the module by id, owned by the module; null when it has none.
const ModuleBitmap* LoadModuleBitmap(HMODULE module, UINT id);

inline HMODULE LoadLibraryA(LPCSTR name) { return LoadLibrary(name); }
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  return LoadStringA(module, id, buffer, size);
}
