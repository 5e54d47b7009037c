#pragma once
// What the editor is started with: the file to edit, where to save, and the window's corner.

#include <string>

struct BlockpadCommandLine {
  std::string file;        // '*' in the word stands for a blank
  std::string saveTarget;  // every save writes here; empty: standalone
  int x = 0;
  int y = 0;
  bool any = false;  // anything after the program name: the menu bar stays hidden
};

// The words after the program name, separated by blanks: text, text, integer, integer and a fifth
// that is read and not used. A word that is not a number ends the reading there.
BlockpadCommandLine ReadBlockpadCommandLine(const std::string& commandLine);
