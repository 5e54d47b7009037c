#include "converters/OutputEmptying.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace {

void Empty(int descriptor) {
  // A file that cannot be emptied is still replaced whole at the end.
  [[maybe_unused]] const int emptied = ftruncate(descriptor, 0);
  close(descriptor);
}

}  // namespace

bool OutputEmptying::Start(const std::string& outputPath, const std::string& inputPath) {
  Wait();
  const int descriptor = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  struct stat output {}, input {};
  const bool emptyOrOther = fstat(descriptor, &output) != 0 || !S_ISREG(output.st_mode) || output.st_size == 0;
  const bool isInput =
      stat(inputPath.c_str(), &input) == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
  if (emptyOrOther) {
    close(descriptor);
  } else if (isInput) {
    // The input is read as the conversion goes: it is empty from the start, as it always was.
    Empty(descriptor);
  } else {
    try {
      thread = std::thread(Empty, descriptor);
    } catch (const std::system_error&) {
      Empty(descriptor);
    }
  }
  return true;
}

void OutputEmptying::Wait() {
  if (thread.joinable()) thread.join();
}
