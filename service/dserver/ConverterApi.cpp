/*
 * Starts and stops the diagnostic server and lets its client threads have work done by the GUI
 * thread. For a listing, MakeNcListing posts a job to a hidden window; the thread that created the
 * window makes the listing and hands it back through Finish, which wakes the waiting client. Each
 * job is shared by both sides, so either may finish with it first. A start or stop of the server
 * must cancel these waits before it stops the server.
 */
#include "service/dserver/ConverterApi.h"

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "framework/LanguageText.h"
#include "framework/CErrorLog.h"
#include "framework/TString.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "run/ProgramPreprocessor.h"
#include "service/dserver/DError.h"
#include "widgets/MainWindow.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr UINT kMakeListingMessage = WM_USER + 1;
constexpr const char* kListingWindowClass = "QENDiagnosticListing";
constexpr int kModeKey = 333;
constexpr int kEndKey = 19;

LRESULT ListingWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kMakeListingMessage) return DefWindowProc(window, message, wParam, lParam);
  using Job = ControlDiagnostics::ListingJob;
  // Takes over the pointer that MakeNcListing allocated, so the job is released here even when the
  // client has stopped waiting for it.
  const std::unique_ptr<std::shared_ptr<Job>> held(reinterpret_cast<std::shared_ptr<Job>*>(lParam));
  GetControlDiagnostics().Finish(**held, MakeNcListingHere((*held)->level));
  return 0;
}

// A negative number means no event: number 3 adds " EVENT 3" after the text id, -1 adds nothing.
std::string MessageLine(int textId, int number) {
  std::string line = "MESSAGE " + std::to_string(textId);
  if (number >= 0) line += " EVENT " + std::to_string(number);
  return line + ": " + LanguageText(textId);
}

}  // namespace

DServer& GetDiagnosticServer() {
  static DServer server(kDiagnosticPort, "c:/WebRoot");
  return server;
}

ControlDiagnostics& GetControlDiagnostics() {
  static ControlDiagnostics diagnostics;
  return diagnostics;
}

NcListing MakeNcListingHere(int level) {
  NcListing listing;
  const DWORD self = GetCurrentThreadId();
  // While the sink is set, messages raised on this thread are collected in the listing instead of
  // being shown.
  SetEventMessageSink([&listing, self](int kind, int textId, int number) {
    // Another thread's message goes the way it always goes from a worker thread.
    if (GetCurrentThreadId() != self) {
      GetSysStat().PostPendingMessage(kind, textId);
      return;
    }
    listing.messages.push_back(MessageLine(textId, number));
  });
  TString text;
  const int result = GetProgramPreprocessor().ExportNcListing(text, level);
  // The sink refers to the local listing, so it must be removed before this function returns.
  SetEventMessageSink(nullptr);
  if (result == CProgramPreprocessor::eNoEvents) listing.messages.push_back("The current program has no events.");
  if (result == CProgramPreprocessor::eNotWritten) listing.messages.push_back("The listing stopped before its end.");
  listing.made = result == CProgramPreprocessor::eWritten;
  // The text is handed over only when the listing was written to its end; otherwise the messages
  // alone tell what happened.
  if (listing.made) listing.text.assign(text.GetText(), static_cast<std::size_t>(text.GetLength()));
  return listing;
}

bool ControlDiagnostics::AttachToThisThread() {
  {
    // Undoes the CancelWaits of the restart; with the flag left on, new requests would give up at
    // once.
    const std::lock_guard hold(lock);
    cancelled = false;
  }
  // A restart keeps the window it has. Its messages go to the thread that created it, whichever
  // thread calls this later.
  if (listingWindow && IsWindow(listingWindow)) return true;
  WNDCLASSA description{};
  description.lpfnWndProc = ListingWindowProcedure;
  description.lpszClassName = kListingWindowClass;
  RegisterClass(&description);
  listingWindow = CreateWindowEx(0, kListingWindowClass, "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  return listingWindow != nullptr;
}

// The result is stored before the flag is set, both under the lock. All waiters are woken because
// they share one condition, and each looks at its own job.
void ControlDiagnostics::Finish(ListingJob& job, NcListing made) {
  const std::lock_guard hold(lock);
  job.result = std::move(made);
  job.finished = true;
  changed.notify_all();
}

void ControlDiagnostics::CancelWaits() {
  const std::lock_guard hold(lock);
  cancelled = true;
  changed.notify_all();
}

NcListing ControlDiagnostics::MakeNcListing(int level) {
  auto job = std::make_shared<ListingJob>();
  job->level = level;
  NcListing failed;
  // A second owner on the heap travels with the message as a plain pointer and keeps the job alive
  // if this call times out.
  auto* held = new std::shared_ptr<ListingJob>(job);
  if (!listingWindow || !PostMessage(listingWindow, kMakeListingMessage, 0, reinterpret_cast<LPARAM>(held))) {
    // A message that was not posted reaches no window procedure, so the pointer must be freed
    // here.
    delete held;
    failed.messages.push_back("The control cannot make listings now.");
    return failed;
  }
  std::unique_lock hold(lock);
  // Waits up to 10 seconds. A listing that is finished is still returned even if the waits were
  // cancelled at the same moment.
  if (!changed.wait_for(hold, std::chrono::milliseconds(kGuiWaitMilliseconds),
                        [&] { return job->finished || cancelled; }) ||
      !job->finished) {
    // The job stays alive with the GUI thread's message until that thread gets to it.
    failed.messages.push_back("The control is busy; try again.");
    return failed;
  }
  return std::move(job->result);
}

// The keys are posted, not sent, so the client's thread does not wait for the GUI thread to handle
// them.
void ControlDiagnostics::ShutDownControl() {
  ErrorLog.Log("Diagnostic Server Initiated a System Shutdown...");
  if (!MainWindowExists()) return;
  const HWND main = GetMainWindow().Frame.GetHwnd();
  PostMessage(main, WM_KEYDOWN, kModeKey, 0);
  PostMessage(main, WM_KEYDOWN, kModeKey, 0);
  PostMessage(main, WM_KEYDOWN, kEndKey, 0);
}

int StartConverterApi(HWND window) {
  DServer& server = GetDiagnosticServer();
  try {
    // Must come before StopServer, which waits for the clients: a client waiting for a listing
    // needs this very thread, and both would stand still until its 10 seconds ran out.
    GetControlDiagnostics().CancelWaits();
    server.StopServer();
    server.InitWinSock();
    char address[64] = {};
    GetPrivateProfileString(kDiagnosticSettingsSection, "Address", kDiagnosticDefaultAddress, address, sizeof address,
                            kDiagnosticSettingsFile);
    const UINT port = GetPrivateProfileInt(kDiagnosticSettingsSection, "Port", kDiagnosticPort,
                                           kDiagnosticSettingsFile);
    server.port = static_cast<std::uint16_t>(port);
    server.bindAddress = address;
    server.window = window;
    std::error_code error;
    // With the error_code form a failure gives an empty path instead of an exception; StartServer
    // then uses "/WebPages".
    server.root = std::filesystem::current_path(error).string();
    server.message = kDiagnosticNotifyMessage;
    server.host = &GetControlDiagnostics();
    // Done before the server starts, so the first request already finds the window.
    GetControlDiagnostics().AttachToThisThread();
    const bool running = server.StartServer();
    if (running) {
      ErrorLog.Log("Converter API version 80.86 started.");
    } else {
      const std::string line = "Converter API version 80.86 did not start: nothing listens on " +
                               std::string(address) + " port " + std::to_string(port) + ".";
      ErrorLog.Log(line.c_str());
    }
    return running ? 1 : 0;
  } catch (const DError&) {
    // InitWinSock throws when the socket library cannot be started; the caller sees the same 0 as
    // when nothing listens.
    ErrorLog.Log("Converter API failed to initialize.");
    return 0;
  }
}

void StopConverterApi() {
  GetControlDiagnostics().CancelWaits();
  GetDiagnosticServer().StopServer();
}

// The leading :: picks the free function, which the member of the same name hides.
void ControlThreadHost::StartConverterApi() { ::StartConverterApi(NotedForegroundWindow()); }
void ControlThreadHost::StopServer() { StopConverterApi(); }
