/*
 * Loads strings by id from one atomically held module, which any thread may replace between two
 * calls.
 */
#include "framework/ResourceText.h"

#include "platform/ResourceModule.h"

#include <atomic>

namespace {
std::atomic<HMODULE> resourceModule{nullptr};
}  // namespace

void SetResourceModule(HMODULE module) { resourceModule = module; }

HMODULE GetResourceModule() { return resourceModule; }

int LoadResStringW(WCHAR* buffer, int sizeInBytes, int textId) {
  if (!buffer || sizeInBytes <= 1) return 0;
  buffer[0] = 0;
  if (sizeInBytes <= 5) return 0;
  // LoadStringW counts characters, so the byte size is halved: GetResText's 1024 bytes become 512.
  return LoadStringW(resourceModule, static_cast<UINT>(textId), buffer, sizeInBytes / 2);
}

const WCHAR* GetResText(int textId) {
  thread_local WCHAR text[512];
  text[0] = 0;
  LoadResStringW(text, sizeof text, textId);
  return text;
}
