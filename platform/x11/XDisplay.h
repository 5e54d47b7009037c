#pragma once
// The process's one X connection and the layer's shared state. Private to platform/.

#include "platform/Message.h"
#include "platform/WindowTypes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qen::x11 {

struct WindowRecord {
  ::Window xid = 0;
  DWORD threadId = 0;
  std::string className;
  WNDPROC procedure = nullptr;
  HBRUSH classBackground = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;
  RECT rect{};  // outer rectangle in the parent's client coordinates (screen for top-level windows)
  int border = 0;
  std::string title;
  HFONT font = nullptr;
  bool enabled = true;
  bool hasInvalid = false;
  bool erase = false;
  bool framePending = false;
  RECT invalid{};
  int pixelFormat = 0;
  bool ownedPopup = false;  // placed by the program alone, over its owner, outside any window manager
};

struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

// A posted message; a key message from the keyboard also carries the key's state after it, which
// becomes the state GetKeyState reports once a thread takes the message off its queue.
struct QueuedMessage : MSG {
  std::uint64_t keySequence = 0;  // order of arrival from the keyboard; 0 for every other message
  BYTE keyStateAfter = 0;
};

struct ThreadQueue {
  std::deque<QueuedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quitPosted = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  std::condition_variable wake;
};

struct Atoms {
  Atom message, topLevels, processes, threadId, processId, className, sync, wmProtocols, wmDelete,
      wmState, netActiveWindow, netWmState, netWmStateAbove, netSupportingWmCheck, motifHints, utf8String,
      netWmName;
};

struct ClassRecord {
  std::string name;
  WNDCLASSA description{};
};

class DisplayState {
 public:
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  Atoms atoms{};
  ::Window processWindow = 0;

  // Guards everything below. Never held while a window procedure runs.
  std::mutex lock;
  std::map<::Window, std::shared_ptr<WindowRecord>> windows;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::map<std::string, ClassRecord> classes;  // by upper-case name
  HWND focus = nullptr;
  HWND capture = nullptr;
  std::vector<HWND> activations;  // the top-level windows brought to the front, the latest last
  // Bit 0x80 down, bit 0x01 toggled, as of the key messages taken off the queues: a key is read with
  // Shift and Ctrl as they were when it was pressed, however much later it is read.
  BYTE keyState[256]{};
  std::uint64_t keyStateSequence[256]{};  // the arrival of the change keyState holds
  BYTE arrivedKeyState[256]{};  // as of the key events the reader has taken in; the reader's own
  std::uint64_t keySequence = 0;  // key events taken in so far
  bool keysDown[256]{};  // by X key code; the reader thread's own
  // The server sends a held key's repeats as presses only; else as a release and a press of one time.
  bool detectableRepeat = false;
  bool pressedSinceAsyncRead[256]{};  // by virtual key, for bit 0 of GetAsyncKeyState
  // The keyboard as the server has it, whichever window has the focus, by X key code: kept from the
  // input extension's raw key events, so that GetAsyncKeyState asks the server nothing. Without the
  // extension (rawKeysWatched false) it asks the server each time.
  // Set before the reader starts; the keys are written by the reader alone, inside its hold of the
  // X connection, so they take no lock.
  bool rawKeysWatched = false;
  int inputExtension = -1;  // the input extension's major opcode
  std::atomic<unsigned char> physicalKeys[32]{};
  bool altCombined = false;  // another key was pressed while Alt was held
  unsigned long syncRequested = 0;
  unsigned long syncDone = 0;
  std::condition_variable syncDoneSignal;
  int cursorCount = 0;
  ::Cursor blankCursor = 0;

  std::shared_ptr<WindowRecord> Find(HWND window);  // lock held
  ThreadQueue& QueueOf(DWORD threadId);             // lock held
  void Post(DWORD threadId, const QueuedMessage& msg);  // lock held
  void Post(DWORD threadId, const MSG& msg) { Post(threadId, QueuedMessage{msg}); }
  // A key message read, or dropped unread: the key's state becomes the one it carries, unless a
  // later key event of the same key has already been read. Lock held.
  void ReadKeyChange(const QueuedMessage& msg);
  DWORD Now() const;
  int ThreadTopWindowCount(DWORD threadId);  // lock held
};

// Opens the display on first use (DISPLAY); throws std::runtime_error when there is none.
DisplayState& Layer();
// After a request that waited for a reply on another thread than the reader: events it took in go
// to the reader now, not at the reader's next look.
void WakeReaderIfEventsQueued(Display* display);
// The state when the display is open, else null; for paths that must not open it.
DisplayState* LayerIfOpen();

inline ::Window ToX(HWND window) { return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window)); }
inline HWND FromX(::Window window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }

// X pixel of a COLORREF on the layer's visual.
unsigned long PixelOf(COLORREF color);

// The layer's root-window lists.
std::vector<::Window> ReadWindowList(Atom list);
void AddToWindowList(Atom list, ::Window window);
void RemoveFromWindowList(Atom list, ::Window window);
// Whether a process of the display has a top-level window; false while this process has no display.
bool HasTopLevelWindowOf(DWORD processId);
// A CARDINAL property of any window; false when the window or the property is missing.
bool ReadCardinal(::Window window, Atom property, unsigned long& value);
bool ReadStringProperty(::Window window, Atom property, std::string& value);

// Event handlers called by the reader thread.
void HandleKeyEvent(XKeyEvent& event);
void HandleExpose(const XExposeEvent& event);
void HandleClientMessage(const XClientMessageEvent& event);
void HandleButtonEvent(const XButtonEvent& event);

// Painting steps used by the message loop.
HWND TakePaintWindow(DWORD threadId, HWND filter);  // lock held
void SendPendingPaint(HWND window);
bool IsVisibleChain(const WindowRecord& record);  // lock held

// Activation of the process's top-level windows. An owned pop-up stands in front only while the
// window at the end of its owners does; a window that leaves with the front hands it on.
void StackOwnedPopups();
void NoteActivation(HWND window);
HWND LatestActivation();
bool HoldsForeground(HWND window);
HWND RootOwner(HWND window);
void PassOnActivation(HWND leaving, HWND owner);

// Registers "STATIC" and "EDIT" once; window creation calls it.
void RegisterSystemClasses();

// Character for a key message's scan code under the current shift state; 0 when none.
unsigned TranslateKeyCharacter(WPARAM virtualKey, LPARAM keyData);

}  // namespace qen::x11
