#pragma once
// The clipboard, shared by the windows of this process, and the global memory blocks that carry its
// data. A block handed to SetClipboardData belongs to the clipboard from then on: the caller neither
// frees nor changes it, and a handle from GetClipboardData stays the clipboard's.

#include "platform/LastError.h"
#include "platform/WindowTypes.h"

#include <cstddef>

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null (ERROR_NOT_ENOUGH_MEMORY) when the bytes cannot be had. Blocks are always zeroed here.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success; the handle itself (ERROR_INVALID_HANDLE) when it names no block or the block
// belongs to the clipboard.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's bytes, null (ERROR_INVALID_HANDLE) for a handle that names no block.
LPVOID GlobalLock(HGLOBAL block);
// True while other locks remain; false with last error 0 when this was the last one.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

constexpr UINT CF_TEXT = 1;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// One thread at a time has the clipboard open; another thread's attempt fails (ERROR_ACCESS_DENIED).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every format held; the clipboard must be open.
BOOL EmptyClipboard();
// Replaces the data of the format and returns the block; null with the clipboard closed or a
// block that is not one.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's block of the format, null when it has none or the clipboard is not open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
