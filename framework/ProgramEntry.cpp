/*
 * Keeps the two instance handles from SetAppInstances in file-local variables; both getters return
 * null until it has run.
 */
#include "framework/ProgramEntry.h"

namespace {
HINSTANCE appInstance = nullptr;
HINSTANCE previousAppInstance = nullptr;
}  // namespace

void SetAppInstances(HINSTANCE instance, HINSTANCE previousInstance) {
  appInstance = instance;
  previousAppInstance = previousInstance;
}

HINSTANCE GetAppInstance() { return appInstance; }

HINSTANCE GetPreviousAppInstance() { return previousAppInstance; }
