#pragma once
// Texts of the framework's resource module, as 16-bit characters.

#include "platform/WinTypes.h"

// The module whose string table the framework's texts come from; null means the program itself.
void SetResourceModule(HMODULE module);
HMODULE GetResourceModule();

// Copies text id into the buffer (size in bytes) and returns the characters copied; a text longer
// than the buffer is cut, a missing one gives 0 and an empty text.
int LoadResStringW(WCHAR* buffer, int sizeInBytes, int textId);

// The text of an id in a buffer of the calling thread that its next call overwrites; empty when
// missing.
const WCHAR* GetResText(int textId);
