#include "platform/Clipboard.h"

#include "platform/LastError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
  bool onClipboard = false;
};

// Blocks are looked up by handle, so a stale or made-up handle is refused instead of followed. A
// handle is a number of its own, never the block's address: the allocator hands a freed address to
// the next block, and a stale handle would then reach another caller's block.
struct GlobalMemory {
  std::mutex lock;
  std::map<HGLOBAL, std::unique_ptr<GlobalBlock>> blocks;
  std::uintptr_t lastHandle = 0x10000000;
  DWORD clipboardThread = 0;  // the thread that has the clipboard open, 0 for none
  std::map<UINT, HGLOBAL> formats;
};

GlobalMemory& Memory() {
  static GlobalMemory memory;
  return memory;
}

// Runs action on the handle's block under the lock; refused (ERROR_INVALID_HANDLE) without one.
template <typename Result, typename Action>
Result OnBlock(HGLOBAL handle, Result refused, Action action) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  auto found = memory.blocks.find(handle);
  if (found == memory.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return refused;
  }
  return action(memory, *found->second);
}

// Runs action under the lock when the calling thread has the clipboard open; refused
// (ERROR_CLIPBOARD_NOT_OPEN) otherwise.
template <typename Result, typename Action>
Result OnOpenClipboard(Result refused, Action action) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  if (memory.clipboardThread != GetCurrentThreadId()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return refused;
  }
  return action(memory);
}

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
  memory.lastHandle += 16;
  const HGLOBAL handle = reinterpret_cast<HGLOBAL>(memory.lastHandle);
  memory.blocks.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  return OnBlock(handle, handle, [&](GlobalMemory& memory, const GlobalBlock& block) -> HGLOBAL {
    if (block.onClipboard) {
      SetLastError(ERROR_INVALID_HANDLE);
      return handle;
    }
    memory.blocks.erase(handle);
    return nullptr;
  });
}

LPVOID GlobalLock(HGLOBAL handle) {
  return OnBlock(handle, LPVOID{}, [](GlobalMemory&, GlobalBlock& block) -> LPVOID {
    ++block.locks;
    return block.bytes.data();
  });
}

BOOL GlobalUnlock(HGLOBAL handle) {
  return OnBlock(handle, BOOL{FALSE}, [](GlobalMemory&, GlobalBlock& block) -> BOOL {
    if (block.locks > 0) --block.locks;
    if (block.locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  });
}

SIZE_T GlobalSize(HGLOBAL handle) {
  return OnBlock(handle, SIZE_T{0}, [](GlobalMemory&, const GlobalBlock& block) { return block.bytes.size(); });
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
  return OnOpenClipboard(BOOL{FALSE}, [](GlobalMemory& memory) -> BOOL {
    memory.clipboardThread = 0;
    return TRUE;
  });
}

BOOL EmptyClipboard() {
  return OnOpenClipboard(BOOL{FALSE}, [](GlobalMemory& memory) -> BOOL {
    for (const auto& [format, handle] : memory.formats) memory.blocks.erase(handle);
    memory.formats.clear();
    return TRUE;
  });
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  return OnOpenClipboard(HANDLE{}, [&](GlobalMemory& memory) -> HANDLE {
    auto block = memory.blocks.find(data);
    if (block == memory.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    auto held = memory.formats.find(format);
    if (held != memory.formats.end() && held->second != data) memory.blocks.erase(held->second);
    block->second->onClipboard = true;
    memory.formats[format] = data;
    return data;
  });
}

HANDLE GetClipboardData(UINT format) {
  return OnOpenClipboard(HANDLE{}, [&](GlobalMemory& memory) -> HANDLE {
    auto held = memory.formats.find(format);
    return held == memory.formats.end() ? nullptr : held->second;
  });
}

BOOL IsClipboardFormatAvailable(UINT format) {
  GlobalMemory& memory = Memory();
  std::lock_guard guard(memory.lock);
  return memory.formats.count(format) ? TRUE : FALSE;
}
