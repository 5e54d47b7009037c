#pragma once
// Where the diagnostic server's address and port can be set: section [DiagnosticServer] of the
// control's settings, keys Address and Port. Without them it listens on 127.0.0.1 port 8086, and the
// fetch client asks there.

inline constexpr const char* kDiagnosticSettingsFile = "C:\\QEN\\QENConfig.ini";
inline constexpr const char* kDiagnosticSettingsSection = "DiagnosticServer";
inline constexpr const char* kDiagnosticDefaultAddress = "127.0.0.1";
inline constexpr int kDiagnosticPort = 8086;
