#include "platform/Display.h"

#include "platform/x11/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qen::x11 {
namespace {

// Errors of requests on windows that another process has just destroyed are expected; the callers
// find out from the results of their requests.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The server drops a broken connection; nothing can be drawn or delivered any more.
std::atomic<bool> readerStopping{false};
std::atomic<bool> readerStopped{false};

// Never destroyed, so that a reader still running at exit is not ended by its destructor.
std::thread* reader = nullptr;

// The reader ends before the process does, so a display that goes away meanwhile (a test's
// private server) is no longer read from. It is joined, so that no thread is still ending while the
// process's exit handlers (the leak check among them) look at its threads.
void StopReader() {
  readerStopping = true;
  for (int waits = 0; waits < 5000 && !readerStopped; ++waits) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (readerStopped && reader && reader->joinable()) reader->join();
}

std::atomic<void (*)()> displayLostHandler{nullptr};

int ConnectionLost(Display* display) {
  if (void (*handler)() = displayLostHandler.exchange(nullptr)) handler();
  std::fprintf(stderr, "The connection to the X display %s was lost (%s).\n", DisplayString(display), std::strerror(errno));
  _exit(1);
}

void HandleEvent(DisplayState* state, XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      HandleKeyEvent(event.xkey);
      break;
    case Expose:
      HandleExpose(event.xexpose);
      break;
    case ButtonPress:
    case ButtonRelease:
      HandleButtonEvent(event.xbutton);
      break;
    case ClientMessage:
      if (event.xclient.message_type == state->atoms.sync) {
        std::lock_guard guard(state->lock);
        state->syncDone = static_cast<unsigned long>(event.xclient.data.l[0]);
        state->syncDoneSignal.notify_all();
      } else {
        HandleClientMessage(event.xclient);
      }
      break;
    default:
      break;
  }
}

// Raw key events come to the reader for every key of the keyboard, whichever window has the focus.
void WatchRawKeys(DisplayState* state) {
  Display* display = state->display;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &state->inputExtension, &event, &error)) return;
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, state->root, &mask, 1);
  // Keys already held when the watch begins.
  char held[32] = {};
  XQueryKeymap(display, held);
  for (int i = 0; i < 32; ++i) state->physicalKeys[i] = static_cast<unsigned char>(held[i]);
  state->rawKeysWatched = true;
}

bool TakeRawKeyEvent(DisplayState* state, XEvent& event) {
  if (event.type != GenericEvent || event.xcookie.extension != state->inputExtension) return false;
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease) return false;
  if (!XGetEventData(state->display, &cookie)) return true;
  const int code = static_cast<const XIRawEvent*>(cookie.data)->detail;
  if (code > 0 && code < 256) {
    const auto bit = static_cast<unsigned char>(1 << (code % 8));
    if (cookie.evtype == XI_RawKeyPress)
      state->physicalKeys[code / 8] |= bit;
    else
      state->physicalKeys[code / 8] &= static_cast<unsigned char>(~bit);
  }
  XFreeEventData(state->display, &cookie);
  return true;
}

bool IsRepeatRelease(const XEvent& release, const XEvent& next) {
  return release.type == KeyRelease && next.type == KeyPress && next.xkey.keycode == release.xkey.keycode &&
         next.xkey.time == release.xkey.time;
}

// Without detectable auto-repeat a held key's repeat comes as a release and a press at one time: the
// release is none, and the press then reads as the repeat it is.
void DropRepeatReleases(std::vector<XEvent>& events) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i + 1 < events.size() && IsRepeatRelease(events[i], events[i + 1])) continue;
    events[kept++] = events[i];
  }
  events.resize(kept);
}

// Rung by a thread whose request took events off the socket into Xlib's queue, where the reader's
// wait on the socket would not see them.
int readerWake = -1;

// While events come, the reader looks every few milliseconds for events that other threads' calls
// took in; at rest it looks rarely, so an idle control sleeps. Keys and exposures on the socket wake it
// at once either way.
constexpr int kBusyLookMilliseconds = 5;
constexpr int kIdleLookMilliseconds = 100;
constexpr int kQuietLooksBeforeIdle = 200;

// The reader never blocks inside Xlib: a thread waiting there for events races with threads that
// wait for replies carrying errors, and Xlib then drops the connection. It waits on the socket
// instead.
void ReadEvents(DisplayState* state) {
  Display* display = state->display;
  std::vector<XEvent> events;
  int quietLooks = 0;
  while (!readerStopping) {
    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {readerWake, POLLIN, 0}};
    poll(waits, readerWake >= 0 ? 2 : 1,
         quietLooks < kQuietLooksBeforeIdle ? kBusyLookMilliseconds : kIdleLookMilliseconds);
    if (waits[1].revents & POLLIN) {
      std::uint64_t rings = 0;
      [[maybe_unused]] const ssize_t got = read(readerWake, &rings, sizeof rings);
    }
    XLockDisplay(display);
    for (int count = 0; count < 1000 && XPending(display) > 0; ++count) {
      XEvent event;
      XNextEvent(display, &event);
      // A raw event's data lives only until the next event is taken.
      if (!TakeRawKeyEvent(state, event)) events.push_back(event);
    }
    // A repeat's release and press come together; a release read last waits for its press if one follows.
    if (!state->detectableRepeat && !events.empty() && events.back().type == KeyRelease) {
      for (int count = 0; count < 1000 && XEventsQueued(display, QueuedAfterReading) > 0; ++count) {
        XEvent event;
        XNextEvent(display, &event);
        if (!TakeRawKeyEvent(state, event)) events.push_back(event);
      }
    }
    XUnlockDisplay(display);
    if (!state->detectableRepeat) DropRepeatReleases(events);
    quietLooks = events.empty() ? quietLooks + 1 : 0;
    for (XEvent& event : events) HandleEvent(state, event);
    events.clear();
  }
  readerStopped = true;
}

DisplayState* Open() {
  XInitThreads();
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(ConnectionLost);
  std::atexit(StopReader);
  // The state lives until the process ends: the reader thread uses it to the last event.
  auto* state = new DisplayState;
  state->display = display;
  state->screen = DefaultScreen(display);
  state->root = RootWindow(display, state->screen);
  state->visual = DefaultVisual(display, state->screen);
  state->depth = DefaultDepth(display, state->screen);
  state->colormap = DefaultColormap(display, state->screen);
  Atoms& atoms = state->atoms;
  // Every name in one request: a round trip each would cost a loaded machine dearly before the first window.
  struct Named {
    Atom Atoms::*field;
    const char* name;
  };
  static constexpr Named kNamed[] = {
      {&Atoms::message, "_QEN_MESSAGE"},
      {&Atoms::topLevels, "_QEN_TOP_LEVEL_WINDOWS"},
      {&Atoms::processes, "_QEN_PROCESS_WINDOWS"},
      {&Atoms::threadId, "_QEN_THREAD_ID"},
      {&Atoms::processId, "_QEN_PROCESS_ID"},
      {&Atoms::className, "_QEN_CLASS"},
      {&Atoms::sync, "_QEN_SYNC"},
      {&Atoms::wmProtocols, "WM_PROTOCOLS"},
      {&Atoms::wmDelete, "WM_DELETE_WINDOW"},
      {&Atoms::wmState, "WM_STATE"},
      {&Atoms::netActiveWindow, "_NET_ACTIVE_WINDOW"},
      {&Atoms::netWmState, "_NET_WM_STATE"},
      {&Atoms::netWmStateAbove, "_NET_WM_STATE_ABOVE"},
      {&Atoms::netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
      {&Atoms::motifHints, "_MOTIF_WM_HINTS"},
      {&Atoms::utf8String, "UTF8_STRING"},
      {&Atoms::netWmName, "_NET_WM_NAME"},
  };
  constexpr int kNamedCount = static_cast<int>(std::size(kNamed));
  char* names[kNamedCount];
  Atom interned[kNamedCount] = {};
  for (int i = 0; i < kNamedCount; ++i) names[i] = const_cast<char*>(kNamed[i].name);
  XInternAtoms(display, names, kNamedCount, False, interned);
  for (int i = 0; i < kNamedCount; ++i) atoms.*kNamed[i].field = interned[i];

  Bool supported = False;
  state->detectableRepeat = XkbSetDetectableAutoRepeat(display, True, &supported) && supported;

  // A hidden window of this process receives thread messages from other processes.
  XSetWindowAttributes attributes{};
  state->processWindow =
      XCreateWindow(display, state->root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, state->processWindow, atoms.processId, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(display, state->root, atoms.processes, XA_WINDOW, 32, PropModeAppend,
                  reinterpret_cast<const unsigned char*>(&state->processWindow), 1);

  // The blank cursor that ShowCursor uses to hide the pointer.
  static const char empty[8] = {};
  Pixmap pixmap = XCreateBitmapFromData(display, state->root, empty, 8, 8);
  XColor black{};
  state->blankCursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  XSync(display, False);

  WatchRawKeys(state);
  XSync(display, False);
  readerWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  reader = new std::thread(ReadEvents, state);
  return state;
}

std::atomic<DisplayState*> instance{nullptr};

// Processes that ended leave their entry behind; each new process clears out those it finds.
void PruneProcessList();

}  // namespace

void WakeReaderIfEventsQueued(Display* display) {
  if (readerWake < 0 || XEventsQueued(display, QueuedAlready) == 0) return;
  const std::uint64_t ring = 1;
  [[maybe_unused]] const ssize_t put = write(readerWake, &ring, sizeof ring);
}

DisplayState& Layer() {
  if (DisplayState* open = instance.load(std::memory_order_acquire)) return *open;
  static std::mutex openLock;
  std::lock_guard guard(openLock);
  if (!instance.load()) {
    instance.store(Open(), std::memory_order_release);
    PruneProcessList();
  }
  return *instance.load();
}

namespace {

void PruneProcessList() {
  DisplayState& state = *instance.load();
  for (::Window window : ReadWindowList(state.atoms.processes)) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(state.display, window, &attributes)) RemoveFromWindowList(state.atoms.processes, window);
  }
}

}  // namespace

DisplayState* LayerIfOpen() { return instance.load(std::memory_order_acquire); }

std::shared_ptr<WindowRecord> DisplayState::Find(HWND window) {
  auto found = windows.find(ToX(window));
  return found == windows.end() ? nullptr : found->second;
}

ThreadQueue& DisplayState::QueueOf(DWORD threadId) {
  auto& queue = queues[threadId];
  if (!queue) queue = std::make_shared<ThreadQueue>();
  return *queue;
}

void DisplayState::Post(DWORD threadId, const QueuedMessage& msg) {
  ThreadQueue& queue = QueueOf(threadId);
  queue.posted.push_back(msg);
  queue.wake.notify_all();
}

void DisplayState::ReadKeyChange(const QueuedMessage& msg) {
  if (msg.keySequence == 0 || msg.wParam > 255) return;
  if (msg.keySequence <= keyStateSequence[msg.wParam]) return;
  keyState[msg.wParam] = msg.keyStateAfter;
  keyStateSequence[msg.wParam] = msg.keySequence;
}

DWORD DisplayState::Now() const {
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

unsigned long PixelOf(COLORREF color) {
  const Visual* visual = Layer().visual;
  auto place = [](unsigned long mask, unsigned value) {
    if (mask == 0) return 0UL;
    int shift = 0;
    while (!(mask & 1UL)) {
      mask >>= 1;
      ++shift;
    }
    int bits = 0;
    while (mask & 1UL) {
      mask >>= 1;
      ++bits;
    }
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return scaled << shift;
  };
  return place(visual->red_mask, GetRValue(color)) | place(visual->green_mask, GetGValue(color)) |
         place(visual->blue_mask, GetBValue(color));
}

std::vector<::Window> ReadWindowList(Atom list) {
  DisplayState& state = Layer();
  std::vector<::Window> result;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(state.display, state.root, list, 0, 1L << 20, False, XA_WINDOW, &type, &format, &count,
                         &remaining, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      result.assign(ids, ids + count);
    }
    XFree(data);
  }
  return result;
}

void AddToWindowList(Atom list, ::Window window) {
  DisplayState& state = Layer();
  // Appending is one request, so concurrent processes never lose each other's entries.
  XChangeProperty(state.display, state.root, list, XA_WINDOW, 32, PropModeAppend,
                  reinterpret_cast<const unsigned char*>(&window), 1);
  XFlush(state.display);
}

void RemoveFromWindowList(Atom list, ::Window window) {
  DisplayState& state = Layer();
  XGrabServer(state.display);
  std::vector<::Window> kept;
  for (::Window entry : ReadWindowList(list)) {
    if (entry != window) kept.push_back(entry);
  }
  XChangeProperty(state.display, state.root, list, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kept.data()), static_cast<int>(kept.size()));
  XUngrabServer(state.display);
  XFlush(state.display);
}

bool ReadCardinal(::Window window, Atom property, unsigned long& value) {
  DisplayState& state = Layer();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(state.display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &remaining, &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      value = *reinterpret_cast<const unsigned long*>(data);
      found = true;
    }
    XFree(data);
  }
  return found;
}

bool ReadStringProperty(::Window window, Atom property, std::string& value) {
  DisplayState& state = Layer();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(state.display, window, property, 0, 4096, False, AnyPropertyType, &type, &format,
                         &count, &remaining, &data) == Success &&
      data) {
    if (format == 8) {
      value.assign(reinterpret_cast<const char*>(data), count);
      found = true;
    }
    XFree(data);
  }
  return found;
}

}  // namespace qen::x11

using namespace qen::x11;

bool IsDisplayAvailable() {
  if (LayerIfOpen()) return true;
  try {
    Layer();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void DisplaySync() {
  DisplayState& state = Layer();
  unsigned long ticket = 0;
  {
    std::lock_guard guard(state.lock);
    ticket = ++state.syncRequested;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = state.processWindow;
  event.xclient.message_type = state.atoms.sync;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ticket);
  XSync(state.display, False);
  XSendEvent(state.display, state.processWindow, False, 0, &event);
  XFlush(state.display);
  std::unique_lock guard(state.lock);
  state.syncDoneSignal.wait(guard, [&] { return state.syncDone >= ticket; });
}

void ReadKeysOfAServerWithoutDetectableRepeat(const ServerKeyEvent* keys, int count) {
  DisplayState& state = Layer();
  std::vector<XEvent> events;
  for (int i = 0; i < count; ++i) {
    XEvent event{};
    event.xkey.type = keys[i].press ? KeyPress : KeyRelease;
    event.xkey.display = state.display;
    event.xkey.window = event.xkey.root = state.root;
    event.xkey.time = keys[i].time;
    event.xkey.keycode = XKeysymToKeycode(state.display, XK_a + (keys[i].letter - 'A'));
    event.xkey.same_screen = True;
    events.push_back(event);
  }
  DropRepeatReleases(events);
  for (XEvent& event : events) HandleEvent(&state, event);
}

bool IsWindowManagerRunning() {
  DisplayState& state = Layer();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool running = false;
  if (XGetWindowProperty(state.display, state.root, state.atoms.netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &remaining, &data) == Success &&
      data) {
    running = count == 1 && type == XA_WINDOW;
    XFree(data);
  }
  return running;
}

int GetSystemMetrics(int index) {
  DisplayState& state = Layer();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return DisplayWidth(state.display, state.screen);
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
      return DisplayHeight(state.display, state.screen);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    default:
      return 0;
  }
}

BOOL MessageBeep(UINT) {
  DisplayState& state = Layer();
  XBell(state.display, 0);
  XFlush(state.display);
  return TRUE;
}

void SetDisplayLostHandler(void (*handler)()) { displayLostHandler.store(handler); }
