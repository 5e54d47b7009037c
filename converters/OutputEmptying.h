#pragma once
// The output file of a conversion is created, or emptied when it exists, before the conversion starts.
// Giving back the blocks of a large earlier output can keep a disk busy for a good part of a second, so
// an earlier output is emptied on a thread of its own while the conversion runs; Wait ends it.

#include <string>
#include <thread>

class OutputEmptying {
 public:
  OutputEmptying() = default;
  ~OutputEmptying() { Wait(); }
  OutputEmptying(const OutputEmptying&) = delete;
  OutputEmptying& operator=(const OutputEmptying&) = delete;

  // Creates or starts emptying the file (host paths); false, with nothing done, when it cannot be
  // opened for writing. An output that is the input itself is emptied at once.
  bool Start(const std::string& outputPath, const std::string& inputPath);
  // Until the file is empty.
  void Wait();

 private:
  std::thread thread;
};
