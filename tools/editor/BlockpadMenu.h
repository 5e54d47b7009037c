#pragma once
// The menu bar of the standalone editor: File, Edit, Search, Format and Help along the window's top.
// A title opens its menu on a click, with Alt and its underlined letter, or with F10; the arrow keys,
// Enter and Esc work the open menu, and a chosen entry reaches the window as WM_COMMAND. Entries that
// cannot act now are greyed as the menu opens.

#include "platform/Message.h"
#include "platform/WindowTypes.h"

#include <functional>
#include <string>
#include <vector>

class BlockpadMenu {
 public:
  // enabled: whether a command can act now.
  BlockpadMenu(HWND owner, std::function<bool(WORD)> enabled);
  ~BlockpadMenu();
  BlockpadMenu(const BlockpadMenu&) = delete;
  BlockpadMenu& operator=(const BlockpadMenu&) = delete;

  // Shows the bar; until then the menu takes no room and no keys.
  void Show();
  int Height() const;
  void Place(int width);
  // A key or click the menu acts on, taken out of the message loop.
  bool TakeKey(const MSG& msg);

  struct Entry {
    WORD command;  // 0: a separator
    std::string text;
  };
  struct Menu {
    std::string title;
    std::vector<Entry> entries;
  };
  static const std::vector<Menu>& Menus();

  // Which menu is open (-1 none) and its highlighted entry, for the windows that draw them.
  int OpenMenu() const { return open_; }
  int Highlighted() const { return highlighted_; }
  bool IsEnabled(WORD command) const { return command != 0 && enabled_(command); }
  void Open(int menu);
  void Close();
  void Choose(int entry);
  void Highlight(int entry);
  int TitleAt(int x) const;
  int TitleLeft(int menu) const;

 private:
  void Step(int direction);

  HWND owner_;
  std::function<bool(WORD)> enabled_;
  HWND bar_ = nullptr;
  HWND popup_ = nullptr;
  int open_ = -1;
  int highlighted_ = -1;
};
