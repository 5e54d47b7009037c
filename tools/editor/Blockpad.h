#pragma once
// Blockpad, the G-code editor: one window around a text control. The control starts it with a file
// and a save target, and saves (WM_COMMAND 40003) or closes it (WM_CLOSE) through window messages
// found by class and title; a text left as it was read reaches the save target as the editor closes,
// and a close over edits not yet saved asks first. Without a command line it is a plain editor with a
// menu bar.

#include "platform/Message.h"
#include "platform/WindowTypes.h"

#include <string>

inline constexpr char kBlockpadClass[] = "Blockpad";
inline constexpr char kBlockpadTitle[] = "G Code Editor";

// The commands of the menu, the keys and WM_COMMAND.
enum BlockpadCommand : WORD {
  IDM_NEW = 40001,
  IDM_OPEN = 40002,
  IDM_SAVE = 40003,
  IDM_SAVEAS = 40004,
  IDM_PRINT = 40005,
  IDM_EXIT = 40006,
  IDM_UNDO = 40007,
  IDM_CUT = 40008,
  IDM_COPY = 40009,
  IDM_PASTE = 40010,
  IDM_DEL = 40011,
  IDM_SELALL = 40012,
  IDM_FIND = 40013,
  IDM_NEXT = 40014,
  IDM_REPLACE = 40015,
  IDM_FONT = 40016,
  IDM_HELP = 40017,
  IDM_ABOUT = 40018,
  IDM_ESCAPE = 40019,
};

// The editor's messages; %s stands for the file's title.
inline constexpr char kCannotRead[] = "Could not read file %s!";
inline constexpr char kCannotWrite[] = "Could not write file %s";
inline constexpr char kZeroByte[] = "The file %s holds a zero byte: it is no text file and is left as it is.";
inline constexpr char kNotFound[] = "Text not found!";
inline constexpr char kSearchDone[] = "Searching finished!";
inline constexpr char kSaveChanges[] = "Save the changes to %s?";

// A message with the title, or "(untitled)" when there is none, in place of %s.
std::string BlockpadMessage(const char* format, const std::string& title);

// The whole program: reads the settings and the command line, runs the window and answers the exit
// code (1 when text was left unsaved, else 0).
int RunBlockpad(const std::string& commandLine);

// The command a key stands for in the editor, 0 for none (the accelerator table).
WORD BlockpadAccelerator(const MSG& msg);
