#pragma once
// Events, waits and critical sections. Named events are shared by every process that names them.

#include "platform/Handles.h"
#include "platform/KernelTypes.h"

#include <cstddef>
#include <mutex>

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// A null or empty name makes an event of this process only. Creating a name that exists opens it and
// sets ERROR_ALREADY_EXISTS; the reset mode and initial state are then those of the existing event.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
// Null with ERROR_FILE_NOT_FOUND when no process holds an event of that name.
HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Events, threads and processes; WAIT_OBJECT_0 + index of the first signalled object, WAIT_TIMEOUT, or
// WAIT_FAILED with the last error set.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Recursive: the owning thread may enter again and must leave as often.
struct CRITICAL_SECTION {
  alignas(std::recursive_mutex) std::byte storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
