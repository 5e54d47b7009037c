#pragma once
// The I/O check program's debug log "c:\debug.txt": each call appends its formatted text; nothing
// happens when the file cannot be opened.

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
