#pragma once
// Which file of the server's folder a decoded request path names. Only regular files inside the
// folder are served: after every link is resolved the file must still lie in it.

#include <string>

struct ServedPath {
  enum Kind { eFile, eMissing, eRefused };
  Kind kind = eMissing;
  std::string file;  // the resolved file, for eFile
};

// The path begins with '/'. Refused: a NUL, a backslash, a ".." segment, or a file that resolves
// outside the folder; missing: no such regular file.
ServedPath ResolveServedPath(const std::string& root, const std::string& path);
