#pragma once
// Dialog templates. The layer has no resource compiler: a program registers its dialogs in code,
// by id (found again through MAKEINTRESOURCE(id)) or by name, for a module or for every module.

#include "platform/WindowTypes.h"

#include <string>
#include <vector>

// One control; position and size in dialog units of the dialog's font.
struct DialogItemTemplate {
  std::string className;  // any registered class: "STATIC", "EDIT", "COMBOBOX", "SysListView32", ...
  std::string text;
  int id = 0;
  DWORD style = 0;  // WS_CHILD is added when the control is created
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// The dialog's client area in dialog units; the font counts only with DS_SETFONT in the style.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string fontFace;
  WORD pointSize = 0;
  std::string caption;
  std::vector<DialogItemTemplate> items;
};

// A null instance makes the template known to every module. A later registration under the same
// module and id (or name) replaces the earlier one. False for an empty name.
BOOL RegisterDialogTemplate(HINSTANCE instance, WORD id, const DialogTemplate& dialog);
BOOL RegisterDialogTemplate(HINSTANCE instance, LPCSTR name, const DialogTemplate& dialog);
// The template registered for the module, else the one for every module; names compare without case.
BOOL FindDialogTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate* dialog);

// True when the name is an id made with MAKEINTRESOURCE rather than a text.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }
