#pragma once
// Where the I/O check program's numbered messages go: the framework's message boxes in the program,
// a recording stand-in in tests.

// The kind of box of an error closed by Esc or a soft key.
constexpr int kCriticalKind = 2;

class CheckIONotices {
 public:
  virtual ~CheckIONotices() = default;
  // A message box of the given kind for a text of the program's own table; returns when it is closed.
  virtual void ShowError(int kind, int textId) = 0;
};

// The boxes of the running program.
CheckIONotices& MessageBoxNotices();
