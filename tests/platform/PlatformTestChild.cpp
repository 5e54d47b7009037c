// A small program the platform tests start in a second process. The first argument says what to do;
// the exit code is the answer.

#include "platform/WinKernel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int Usage() {
  std::fputs(
      "usage: QENTestChild exit N | args FILE ... | event-set NAME | event-wait NAME MS |"
      " event-hold NAME READY | signal-at-exit | ini-write FILE PREFIX COUNT | port-out PORT VALUE | port-in PORT | sleep\n",
      stderr);
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "exit" && argc == 3) return std::atoi(argv[2]);
  if (command == "args" && argc >= 3) {
    std::ofstream out(argv[2], std::ios::binary);
    out << GetCommandLine() << '\n';
    for (int i = 0; i < argc; ++i) out << '[' << argv[i] << "]\n";
    return 0;
  }
  if (command == "event-set" && argc == 3) {
    UniqueHandle event(OpenEvent(EVENT_ALL_ACCESS, FALSE, argv[2]));
    return event && SetEvent(event.get()) ? 0 : 2;
  }
  if (command == "event-hold" && argc == 4) {
    // Creates a signalled event, tells the test through a second one, and waits to be killed.
    UniqueHandle held(CreateEvent(nullptr, TRUE, TRUE, argv[2]));
    UniqueHandle ready(OpenEvent(EVENT_ALL_ACCESS, FALSE, argv[3]));
    if (!held || !ready || !SetEvent(ready.get())) return 2;
    Sleep(INFINITE);
    return 0;
  }
  if (command == "ini-write" && argc == 5) {
    // Writes keys <prefix>0 ... <prefix>(n-1) into section S of the file, one call each.
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count && i < 10000; ++i) {
      const std::string key = argv[3] + std::to_string(i);
      if (!WritePrivateProfileString("S", key.c_str(), "1", argv[2])) return 1;
    }
    return 0;
  }
  if (command == "signal-at-exit" && argc == 2) {
    // A worker that keeps setting an event while the program returns from main and its statics go.
    static HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    static HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          SetEvent(started);
          for (;;) SetEvent(event);
        },
        nullptr, 0, nullptr);
    if (!worker || WaitForSingleObject(started, 10000) != WAIT_OBJECT_0) return 2;
    return 0;
  }
  if (command == "event-wait" && argc == 4) {
    UniqueHandle event(OpenEvent(SYNCHRONIZE, FALSE, argv[2]));
    if (!event) return 2;
    return WaitForSingleObject(event.get(), static_cast<DWORD>(std::atoi(argv[3]))) == WAIT_OBJECT_0 ? 0 : 1;
  }
  try {
    if (command == "port-out" && argc == 4) {
      _outp(static_cast<WORD>(std::strtol(argv[2], nullptr, 0)), static_cast<BYTE>(std::strtol(argv[3], nullptr, 0)));
      return 0;
    }
    if (command == "port-in" && argc == 3) return _inp(static_cast<WORD>(std::strtol(argv[2], nullptr, 0)));
  } catch (const HardwareFault&) {
    return 255;
  }
  if (command == "sleep") {
    Sleep(INFINITE);
    return 0;
  }
  return Usage();
}
