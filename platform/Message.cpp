/*
 * Gives each thread a message loop over X11: posted messages, keys, quit and paint requests come
 * out of Retrieve, which GetMessage, PeekMessage and the wait calls wrap. Messages for this
 * process are put straight into the target thread's queue, while those for other processes leave
 * through SendClientMessage and come back in at their HandleClientMessage. A message sent between
 * threads waits in the target's sent list until that thread looks for messages or itself waits in
 * SendMessage. Queues and window records are shared under state.lock, which is released before a
 * window procedure runs.
 */
#include "platform/Message.h"

#include "platform/x11/XDisplay.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace qen::x11;

namespace {

// Set when Retrieve hands out a queued message, even on a peek. WM_QUIT and WM_PAINT, which are
// made up on the spot, leave it as it was.
thread_local DWORD lastMessageTime = 0;

// A thread's queue goes with the thread, so that a later thread given the same id starts empty.
struct QueueOwner {
  ~QueueOwner() {
    if (DisplayState* state = LayerIfOpen()) {
      std::lock_guard guard(state->lock);
      auto queue = state->queues.find(GetCurrentThreadId());
      if (queue == state->queues.end()) return;
      // Messages never taken still go through ReadKeyChange, as they would on removal in Retrieve,
      // before the queue is erased.
      for (const QueuedMessage& msg : queue->second->posted) state->ReadKeyChange(msg);
      state->queues.erase(queue);
    }
  }
};

// The kernel lists a live thread under /proc/self/task, so an ended thread or one of another
// process fails the stat.
bool IsThreadOfThisProcess(DWORD threadId) {
  struct stat info {};
  return threadId != 0 && stat(("/proc/self/task/" + std::to_string(threadId)).c_str(), &info) == 0;
}

// The process a kernel thread id belongs to, 0 when there is no such thread.
DWORD ProcessOfThread(DWORD threadId) {
  // The status file also opens for a thread that is not its process's main one, and its Tgid line
  // then names the process. If the file is missing, the first getline fails and the result is 0.
  std::ifstream status("/proc/" + std::to_string(threadId) + "/status");
  std::string line;
  for (int lines = 0; lines < 64 && std::getline(status, line); ++lines) {
    // The five characters of the label are cut off, and stoul skips the blank space before the
    // number.
    if (line.rfind("Tgid:", 0) == 0) return static_cast<DWORD>(std::stoul(line.substr(5)));
  }
  return 0;
}

// Climbs from the window through its parents, so grandchildren count but the parent itself does
// not. The climb ends at the first window without WS_CHILD, and after 64 steps, so a loop among
// the parents cannot hang the caller while it holds the lock.
bool IsChildLocked(DisplayState& state, HWND parent, HWND window) {
  for (int depth = 0; depth < 64 && window; ++depth) {
    auto record = state.Find(window);
    if (!record || !(record->style & WS_CHILD)) return false;
    if (record->parent == parent) return true;
    window = record->parent;
  }
  return false;
}

// The window of the calling thread that has the focus and takes keys, or null.
HWND ThreadFocusLocked(DisplayState& state, DWORD self) {
  auto record = state.focus ? state.Find(state.focus) : nullptr;
  return record && record->threadId == self && record->enabled ? state.focus : nullptr;
}

// Keys go to the window that has the focus when the thread takes them, as typed: keys read from the
// display ahead of a focus change (a quick Tab, Tab, Space in a dialog) follow the focus instead of
// all going to the window that had it when they were read.
void FollowFocusLocked(DisplayState& state, DWORD self, ThreadQueue& queue) {
  const HWND focus = ThreadFocusLocked(state, self);
  // With no usable focus in this thread, keys keep the window they were read for.
  if (!focus) return;
  for (QueuedMessage& msg : queue.posted)
    if (msg.keySequence != 0) msg.hwnd = focus;
}

// A window filter also lets through messages for that window's children. The range includes both
// ends, and 0 with 0 means no range: 0x100 to 0x108 takes 0x108 but not 0x109.
bool Matches(DisplayState& state, const MSG& msg, HWND filter, UINT low, UINT high) {
  if (filter == HWND_MESSAGE_ONLY_FILTER) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter && !IsChildLocked(state, filter, msg.hwnd)) {
    return false;
  }
  return (low == 0 && high == 0) || (msg.message >= low && msg.message <= high);
}

// Looks the procedure up under the lock but calls it without, because the procedure may itself
// post or send and so take the same non-recursive mutex. A window with no record gives 0.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    DisplayState& state = Layer();
    std::lock_guard guard(state.lock);
    if (auto record = state.Find(window)) procedure = record->procedure;
  }
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// Runs the messages other threads of this process have sent to the calling thread. Lock held on
// entry and on return.
void RunSentMessages(DisplayState& state, std::unique_lock<std::mutex>& guard, ThreadQueue& queue) {
  while (!queue.sent.empty()) {
    // This shared pointer keeps the message alive while it runs, even if the sender has stopped
    // waiting for it.
    auto sent = queue.sent.front();
    queue.sent.pop_front();
    guard.unlock();
    const LRESULT result = CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam);
    guard.lock();
    // The result is stored before done is set, both under the lock, so a sender that sees done
    // also sees the result.
    sent->result = result;
    sent->done = true;
    // The sender sleeps on its own queue's wake, and this loop does not know which queue that is,
    // so all are woken.
    for (auto& [id, other] : state.queues) other->wake.notify_all();
  }
}

// Each round runs sent messages, then looks for a posted message, a key, a pending quit and a
// paint, in that order, and sleeps only when none fits. Returns TRUE with msg filled in, FALSE
// when nothing came, or -1 for a filter window without a record.
BOOL Retrieve(LPMSG msg, HWND filter, UINT low, UINT high, UINT removeFlags, bool wait,
              std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
  if (!msg) return FALSE;
  DisplayState& state = Layer();
  const DWORD self = GetCurrentThreadId();
  // The first call on a thread creates this object, whose destructor then removes the queue when
  // the thread ends.
  static thread_local QueueOwner owner;
  std::unique_lock guard(state.lock);
  if (filter && filter != HWND_MESSAGE_ONLY_FILTER && !state.Find(filter)) return -1;
  ThreadQueue& queue = state.QueueOf(self);
  for (;;) {
    // This may release the lock and run window procedures that post messages or move the focus, so
    // the focus and the queue are looked at only afterwards.
    RunSentMessages(state, guard, queue);
    FollowFocusLocked(state, self, queue);
    // As in any Windows queue, messages the program posted come before keys from the keyboard not yet
    // read: a screen's own follow-up (a pseudo-key, a character) is handled before a key typed ahead.
    const UINT kinds = removeFlags & (PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_PAINT);
    // No kind bits means every kind: PM_REMOVE alone takes all three, while PM_REMOVE with
    // PM_QS_PAINT turns off both queue searches and the quit check.
    const bool takesPosted = kinds == 0 || (kinds & PM_QS_POSTMESSAGE);
    const bool takesInput = kinds == 0 || (kinds & PM_QS_INPUT);
    const bool takesPaint = kinds == 0 || (kinds & PM_QS_PAINT);
    auto found = queue.posted.end();
    if (takesPosted) {
      found = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const QueuedMessage& candidate) {
        return candidate.keySequence == 0 && Matches(state, candidate, filter, low, high);
      });
    }
    // Keys get their turn only when no posted message fits, even if a key stands earlier in the
    // queue.
    if (found == queue.posted.end() && takesInput) {
      found = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const QueuedMessage& candidate) {
        return candidate.keySequence != 0 && Matches(state, candidate, filter, low, high);
      });
    }
    if (found != queue.posted.end()) {
      *msg = *found;
      // A peek leaves the message queued and its key change unread, so the next look can find it
      // again.
      if (removeFlags & PM_REMOVE) {
        state.ReadKeyChange(*found);
        queue.posted.erase(found);
      }
      lastMessageTime = msg->time;
      return TRUE;
    }
    // Quit waits until no queued message fits the filters. The window and range filters do not
    // hold it back, and a peek leaves it pending.
    if (queue.quitPosted && takesPosted) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, state.Now(), {}};
      if (removeFlags & PM_REMOVE) queue.quitPosted = false;
      return TRUE;
    }
    // Paint comes last, so windows are redrawn only once the wanted messages are used up. The
    // range must include WM_PAINT or be 0 with 0.
    if (takesPaint && ((low == 0 && high == 0) || (WM_PAINT >= low && WM_PAINT <= high))) {
      if (HWND window = TakePaintWindow(self, filter)) {
        *msg = MSG{window, WM_PAINT, 0, 0, state.Now(), {}};
        return TRUE;
      }
    }
    if (!wait) return FALSE;
    // The greatest time point stands for no deadline and takes the untimed wait.
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      queue.wake.wait(guard);
    } else if (queue.wake.wait_until(guard, deadline) == std::cv_status::timeout) {
      // Goes round once more without waiting, so a message that arrived just at the deadline is
      // still returned.
      wait = false;
    }
  }
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, Layer().Now(), {}};
}

// HandleClientMessage unpacks these fields in the receiving process. A threadId of 0 marks a
// message meant for the target window itself; otherwise the target is a process's window and the
// id names the thread.
void SendClientMessage(::Window target, UINT message, WPARAM wParam, LPARAM lParam, DWORD threadId) {
  DisplayState& state = Layer();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = state.atoms.message;
  event.xclient.format = 32;
  // The wire carries 32 bits per field: handles, key codes and small numbers pass unchanged.
  event.xclient.data.l[0] = static_cast<long>(message);
  event.xclient.data.l[1] = static_cast<long>(static_cast<std::uint32_t>(wParam));
  // Cut to 32 bits with its sign, so -1 arrives as -1, but a 64-bit pointer would lose its upper
  // half.
  event.xclient.data.l[2] = static_cast<long>(static_cast<std::int32_t>(lParam));
  event.xclient.data.l[3] = static_cast<long>(threadId);
  // With an empty event mask the X server delivers the event to the client that created the target
  // window.
  XSendEvent(state.display, target, False, 0, &event);
  // Xlib buffers requests, so without the flush the message could sit here until some later X
  // call.
  XFlush(state.display);
}

bool WindowExists(::Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(Layer().display, window, &attributes) != 0;
}

// Windows with a record here are posted to directly under the lock. The others are collected first
// and asked about one by one after it is released, so this process's queues stay usable meanwhile.
BOOL Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
  DisplayState& state = Layer();
  std::vector<::Window> foreign;
  {
    std::lock_guard guard(state.lock);
    for (::Window window : ReadWindowList(state.atoms.topLevels)) {
      if (auto record = state.Find(FromX(window))) {
        state.Post(record->threadId, MakeMessage(FromX(window), message, wParam, lParam));
      } else {
        foreign.push_back(window);
      }
    }
  }
  for (::Window window : foreign) {
    // Windows of ended processes stay listed until a broadcast finds them gone.
    if (WindowExists(window)) {
      SendClientMessage(window, message, wParam, lParam, 0);
    } else {
      RemoveFromWindowList(state.atoms.topLevels, window);
    }
  }
  return TRUE;
}

}  // namespace

namespace qen::x11 {

// The receiving end of SendClientMessage, which also turns the window manager's close request into
// a message. Client messages of other types are ignored.
void HandleClientMessage(const XClientMessageEvent& event) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  if (event.message_type == state.atoms.wmProtocols && static_cast<Atom>(event.data.l[0]) == state.atoms.wmDelete) {
    if (auto record = state.Find(FromX(event.window))) {
      // As the close command of the window's menu: the window decides what closing means.
      state.Post(record->threadId, MakeMessage(FromX(event.window), WM_SYSCOMMAND, SC_CLOSE, 0));
    }
    return;
  }
  if (event.message_type != state.atoms.message) return;
  const UINT message = static_cast<UINT>(event.data.l[0]);
  // Xlib hands 32-bit data over as signed longs: 0xFFFFFFFF arrives as -1, and the unsigned cast
  // makes it 4294967295 again instead of filling the upper half with ones.
  const WPARAM wParam = static_cast<std::uint32_t>(event.data.l[1]);
  const LPARAM lParam = static_cast<std::int32_t>(event.data.l[2]);
  const DWORD threadId = static_cast<DWORD>(event.data.l[3]);
  if (event.window == state.processWindow) {
    // The thread may have ended while the event was on its way; the message is then dropped.
    if (IsThreadOfThisProcess(threadId)) state.Post(threadId, MakeMessage(nullptr, message, wParam, lParam));
  } else if (auto record = state.Find(FromX(event.window))) {
    state.Post(record->threadId, MakeMessage(FromX(event.window), message, wParam, lParam));
  }
}

}  // namespace qen::x11

BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  const BOOL result = Retrieve(msg, window, filterMin, filterMax, PM_REMOVE, true);
  // Tested first because a bad filter leaves msg unwritten.
  if (result == -1) return -1;
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// A bad filter window, -1 from Retrieve, reads as no message here.
BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return Retrieve(msg, window, filterMin, filterMax, removeFlags, false) == TRUE;
}

// The message found stays queued for the next GetMessage. Sent messages are run during the wait
// without ending it, while a pending quit does end it.
BOOL WaitMessage() {
  MSG msg;
  return Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, true) == TRUE;
}

BOOL WaitMessageTimeout(DWORD milliseconds) {
  MSG msg;
  // The deadline is fixed once, so being woken for nothing does not lengthen the wait.
  return Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, true,
                  std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) == TRUE;
}

// A null window makes it a message for the calling thread. A window without a record here is taken
// for another process's, and there wParam and lParam keep only 32 bits.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  if (window == HWND_BROADCAST) return Broadcast(message, wParam, lParam);
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    if (auto record = state.Find(window)) {
      state.Post(record->threadId, MakeMessage(window, message, wParam, lParam));
      return TRUE;
    }
  }
  // Asks the X server first, so a window that is gone gives FALSE.
  if (!WindowExists(ToX(window))) return FALSE;
  SendClientMessage(ToX(window), message, wParam, lParam, 0);
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (threadId == 0) return FALSE;
  DisplayState& state = Layer();
  if (IsThreadOfThisProcess(threadId)) {
    std::lock_guard guard(state.lock);
    state.Post(threadId, MakeMessage(nullptr, message, wParam, lParam));
    return TRUE;
  }
  // A thread of another process is reached in two steps: its id gives the process, and the
  // process's window in the shared list takes the message along with the thread id.
  const DWORD processId = ProcessOfThread(threadId);
  if (processId == 0) return FALSE;
  for (::Window window : ReadWindowList(state.atoms.processes)) {
    unsigned long owner = 0;
    if (ReadCardinal(window, state.atoms.processId, owner) && owner == processId) {
      SendClientMessage(window, message, wParam, lParam, threadId);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    Broadcast(message, wParam, lParam);
    return 0;
  }
  DisplayState& state = Layer();
  const DWORD self = GetCurrentThreadId();
  std::unique_lock guard(state.lock);
  auto record = state.Find(window);
  if (!record) {
    // PostMessage takes the same lock, so it must be free by now.
    guard.unlock();
    PostMessage(window, message, wParam, lParam);
    return 0;
  }
  const DWORD owner = record->threadId;
  if (owner == self) {
    guard.unlock();
    return CallProcedure(window, message, wParam, lParam);
  }
  // Shared by the target's queue and this call, so returning early below leaves the target a valid
  // message.
  auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam});
  ThreadQueue& target = state.QueueOf(owner);
  target.sent.push_back(sent);
  target.wake.notify_all();
  ThreadQueue& own = state.QueueOf(self);
  // Serve messages sent to this thread meanwhile, so two threads sending to each other go on.
  for (int checks = 0; !sent->done; ++checks) {
    RunSentMessages(state, guard, own);
    // The lock was open while messages ran, so the answer and its wake-up may already have come;
    // sleeping now would waste up to 100 ms.
    if (sent->done) break;
    // No answer can be counted on once the window or its thread is gone, so the wait ends with 0.
    if (!state.Find(window) || !IsThreadOfThisProcess(owner)) return 0;
    // A thread that ends wakes nobody, so the wait is cut into 100 ms pieces to repeat the check
    // above.
    own.wake.wait_for(guard, std::chrono::milliseconds(100));
  }
  return sent->result;
}

LRESULT DispatchMessage(const MSG* msg) {
  // Thread messages have no window and so no procedure; the program's loop must handle them before
  // dispatching.
  if (!msg || !msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    SendPendingPaint(msg->hwnd);
    return 0;
  }
  return CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Meant to run between taking a key and dispatching it. For a key-down that gives "a", the WM_CHAR
// goes to the front of the queue, the program dispatches the key-down it already holds, and the
// next look finds the character.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const unsigned character = TranslateKeyCharacter(msg->wParam, msg->lParam);
  if (character == 0) return FALSE;
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  // This is the caller's own queue, so nobody is asleep on it and no wake-up is needed.
  ThreadQueue& queue = state.QueueOf(GetCurrentThreadId());
  // The character comes next, before anything queued after the key.
  queue.posted.push_front(QueuedMessage{MSG{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character,
                                            msg->lParam, msg->time, msg->pt}});
  return TRUE;
}

// Sets a flag instead of queuing a message, which lets Retrieve hand out waiting messages first. A
// second call before the quit is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  ThreadQueue& queue = state.QueueOf(GetCurrentThreadId());
  queue.quitPosted = true;
  queue.quitCode = exitCode;
  queue.wake.notify_all();
}

// Upper-casing makes "Refresh" and "REFRESH" one atom, _QEN_WM_REFRESH; if the server numbers it
// 500, the message is 0xC000 + 0x1F4 = 0xC1F4. A null or empty name gives 0.
UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key = "_QEN_WM_";
  for (const char* c = name; *c; ++c) key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  // Registered messages start at 0xC000 as the system expects; the atom makes the number the same
  // in every process of the display.
  return 0xC000 + static_cast<UINT>(XInternAtom(Layer().display, key.c_str(), False));
}

DWORD GetMessageTime() { return lastMessageTime; }

// Runs the procedure passed in, not the one recorded for the window, so a replacement procedure
// can hand messages on to the one it replaced.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}
