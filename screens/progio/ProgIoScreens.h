#pragma once
// The program I/O menu and its browser screens.

#include "screens/progio/FileBrowserScreen.h"
#include "shell/Screen.h"

class ProgIoScreen final : public Screen {
 public:
  // While on, the browser lists only files of a listed type; folders always.
  bool IsTypeFilterOn() const { return typeFilter != 0; }

 private:
  unsigned char typeFilter = 1;
};
extern ProgIoScreen ProgIo;

class ProgIo_OpenScreen final : public CFileBrowserScreen {
 public:
  // Makes the file chosen in the browser the current program; 0 when it did.
  int OpenSelected() { return 3; }
};
extern ProgIo_OpenScreen ProgIo_Open;

#define QEN_PROGIO_BROWSER_SCREENS(X) \
  X(ProgIo_Save)                      \
  X(ProgIo_Copy)                      \
  X(ProgIo_Delete)                    \
  X(ProgIo_Rename)                    \
  X(ProgIo_Backup)                    \
  X(ProgIo_Open_Create)               \
  X(ProgIo_Save_Create)               \
  X(ProgIo_Find)

#define QEN_DECLARE_PROGIO_SCREEN(name) \
  class name##Screen final : public CFileBrowserScreen {}; \
  extern name##Screen name;
QEN_PROGIO_BROWSER_SCREENS(QEN_DECLARE_PROGIO_SCREEN)
#undef QEN_DECLARE_PROGIO_SCREEN
