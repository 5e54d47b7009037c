#pragma once
// A desktop for the driver's key delivery that notes what reaches the client, what is typed into the
// window in front and the MODE key's event.

#include "tools/keydeck/KeyDelivery.h"

#include <map>
#include <vector>

struct PostedKey {
  DWORD thread;
  UINT message;
  int code;
  bool operator==(const PostedKey&) const = default;
};

struct TypedKey {
  BYTE virtualKey;
  bool release;
  bool operator==(const TypedKey&) const = default;
};

class RecordingDesktop final : public KeyDeliveryHost {
 public:
  DWORD ThreadOf(HWND window) override {
    auto found = threads.find(window);
    return window && found != threads.end() ? found->second : 0;
  }
  HWND ForegroundWindow() override { return foreground; }
  void PostKey(DWORD thread, UINT message, int code) override {
    if (thread != 0) posted.push_back({thread, message, code});
  }
  void TypeKey(BYTE virtualKey, bool release) override { typed.push_back({virtualKey, release}); }
  void SetModeKeyHeld(bool held) override { modeKeyHeld.push_back(held); }
  void Pause(DWORD) override {}

  void Clear() {
    posted.clear();
    typed.clear();
    modeKeyHeld.clear();
  }

  std::map<HWND, DWORD> threads;
  HWND foreground = nullptr;
  std::vector<PostedKey> posted;
  std::vector<TypedKey> typed;
  std::vector<bool> modeKeyHeld;
};

inline HWND FakeWindow(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }
