#include "platform/Clipboard.h"

#include "platform/LastError.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
  bool onClipboard = false;
};

// Blocks are looked up by handle, so a stale or made-up handle is refused instead of followed.
struct GlobalMemory {
  std::mutex lock;
  std::map<HGLOBAL, std::unique_ptr<GlobalBlock>> blocks;
  DWORD clipboardThread = 0;  // the thread that has the clipboard open, 0 for none
  std::map<UINT, HGLOBAL> formats;
};

GlobalMemory& Memory() {
  static GlobalMemory memory;
  return memory;
}

GlobalBlock* Find(GlobalMemory& memory, HGLOBAL handle) {
  auto found = memory.blocks.find(handle);
  if (found == memory.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

bool HoldsClipboard(const GlobalMemory& memory) {
  if (memory.clipboardThread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

void Release(GlobalMemory& memory, HGLOBAL handle) { memory.blocks.erase(handle); }

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto block = std::make_unique<GlobalBlock>();
  try {
    block->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  } catch (const std::length_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  const HGLOBAL handle = block.get();
  memory.blocks.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  GlobalBlock* block = Find(memory, handle);
  if (!block) return handle;
  if (block->onClipboard) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  Release(memory, handle);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  GlobalBlock* block = Find(memory, handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  GlobalBlock* block = Find(memory, handle);
  if (!block) return FALSE;
  if (block->locks > 0) --block->locks;
  if (block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  GlobalBlock* block = Find(memory, handle);
  return block ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  const DWORD thread = GetCurrentThreadId();
  if (memory.clipboardThread && memory.clipboardThread != thread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  memory.clipboardThread = thread;
  return TRUE;
}

BOOL CloseClipboard() {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  if (!HoldsClipboard(memory)) return FALSE;
  memory.clipboardThread = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  if (!HoldsClipboard(memory)) return FALSE;
  for (const auto& [format, handle] : memory.formats) Release(memory, handle);
  memory.formats.clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  if (!HoldsClipboard(memory)) return nullptr;
  GlobalBlock* block = Find(memory, data);
  if (!block) return nullptr;
  auto held = memory.formats.find(format);
  if (held != memory.formats.end() && held->second != data) Release(memory, held->second);
  block->onClipboard = true;
  memory.formats[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  if (!HoldsClipboard(memory)) return nullptr;
  auto held = memory.formats.find(format);
  return held == memory.formats.end() ? nullptr : held->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  return memory.formats.count(format) ? TRUE : FALSE;
}
