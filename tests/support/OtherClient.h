#pragma once
// Another program on the test's display: it can take the keyboard focus, unmap a window and switch the
// server's key repeat, as a window manager or a second application would.

#include "platform/WinTypes.h"

#include <memory>

namespace qen::test {

class OtherClient {
 public:
  OtherClient();
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool IsConnected() const;
  // The focus goes nowhere: typed keys reach no window.
  void TakeFocus();
  // The focus goes to the root window, where it reverts to when the window that had it goes away:
  // typed keys reach the window under the pointer.
  void FocusRoot();
  // The focus back where it was before FocusRoot.
  void GiveFocusBack();
  // The window manager is asked to move the window's frame there, as a user dragging it would.
  void AskManagerToMove(HWND window, int x, int y);
  void Unmap(HWND window);
  void Map(HWND window);
  // Every key goes to this client until it lets go: the release of a held key never reaches the
  // window that saw it go down.
  void GrabKeyboard();
  void UngrabKeyboard();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection;
};

}  // namespace qen::test
