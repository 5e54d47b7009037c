#pragma once
// The control's start of its diagnostic server, and the control's side of the diagnostic commands:
// the NC listing is made on the GUI thread, which owns the program, and SHUTDOWN posts the keys that
// end the control to its main window.

#include "board/WorkerThreadHost.h"
#include "platform/WinTypes.h"
#include "platform/WindowTypes.h"
#include "service/dserver/DServer.h"
#include "service/dserver/DiagnosticHost.h"
#include "service/dserver/DiagnosticSettings.h"

#include <condition_variable>
#include <mutex>

// The one server of the control: port 8086 and root "c:/WebRoot" until the start sets them.
DServer& GetDiagnosticServer();

inline constexpr UINT kDiagnosticNotifyMessage = WM_USER + 200;

// Restarts the server for the window, on the current folder; logs whether it runs. 1 when it runs.
// Called on the GUI thread: that thread makes the listings.
int StartConverterApi(HWND window);
void StopConverterApi();

// The NC listing made here and now, with the messages of its making collected, never shown.
NcListing MakeNcListingHere(int level);

class ControlDiagnostics final : public DiagnosticHost {
 public:
  // How long a request waits for the GUI thread before it answers that the control is busy.
  static constexpr DWORD kGuiWaitMilliseconds = 10000;

  // Sets up the way to the calling thread, which then makes every listing.
  bool AttachToThisThread();
  // Requests waiting for a listing give up, as the server stops.
  void CancelWaits();
  NcListing MakeNcListing(int level) override;
  void ShutDownControl() override;

  struct ListingJob {
    int level = 0;
    NcListing result;
    bool finished = false;
  };
  // The GUI thread hands a made listing to the request that waits for it.
  void Finish(ListingJob& job, NcListing made);

 private:
  HWND listingWindow = nullptr;
  std::mutex lock;
  std::condition_variable changed;
  bool cancelled = false;
};

ControlDiagnostics& GetControlDiagnostics();

// The worker threads' host of the control program, which brings the diagnostic server up and down
// with the threads.
class ControlThreadHost : public WorkerThreadHost {
 public:
  void StartConverterApi() override;
  void StopServer() override;
};
