#pragma once
// Puts pieces of a file's text into the file on a thread of its own, so that making the text never waits
// for the disk. Where the file system lets it, whole blocks go straight to the disk, past the page cache:
// no copy of the text is made and nothing is left for the closing fsync to write; elsewhere the thread
// copies each piece into the file, starts the disk on it and keeps the file at most a few pieces ahead of
// what the disk took. A second thread has the disk make what it took lasting now and then, so that the
// fsync that closes the file finds little left to do. A few pieces circulate between the maker and the
// thread: the memory stays the same for any length.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class PieceWriter {
 public:
  // Pieces start and end on the disk's block boundaries when they can go straight to it.
  static constexpr std::size_t kBlock = 4096;

  struct FreeBytes {
    void operator()(char* bytes) const;
  };
  // Bytes that the disk can take directly.
  using Bytes = std::unique_ptr<char[], FreeBytes>;
  static Bytes Allocate(std::size_t size);

  // Bytes of text to fill, handed back and forth.
  struct Piece {
    Bytes bytes;
    std::size_t capacity = 0;
  };

  // The descriptor stays open until the writer is drained for the last time.
  explicit PieceWriter(int descriptor);
  ~PieceWriter();  // writes what is queued, then the threads end
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // A piece to fill, of at least the size asked: one the thread is done with, or a new one while fewer
  // than the few that circulate exist. Waits while all of them are queued.
  Piece Take(std::size_t size);
  // The piece's first length bytes go into the file at the offset. Pieces that start on a block boundary
  // and hold whole blocks can go straight to the disk.
  void Queue(Piece piece, std::size_t offset, std::size_t length);

  // Waits until all that was queued is in the file; false when a write failed.
  bool Drain();
  // With nothing queued: the bytes written over the file at the offset, and the file cut at the offset.
  void WriteAt(std::size_t offset, std::string_view bytes);
  void CutAt(std::size_t offset);
  bool Failed() const { return failed.load(std::memory_order_acquire); }

 private:
  struct Job {
    Piece piece;
    std::size_t offset = 0;
    std::size_t length = 0;
  };

  void Run();
  void RunFlushes();
  void Write(std::size_t offset, std::string_view bytes);
  void WriteOut(std::size_t offset, std::string_view bytes);
  // From now on through the page cache.
  void StopDirect();
  void StartWriteBack(std::size_t end);

  const int descriptor;
  mutable std::mutex lock;
  std::condition_variable changed;
  std::deque<Job> queued;  // the front one is being written while busy
  std::vector<Piece> spare;
  std::size_t pieces = 0;  // pieces made so far
  bool busy = false;
  bool ending = false;
  bool flushWanted = false;  // the disk has taken a good share since the last flush
  bool flushing = false;
  std::atomic<bool> failed = false;
  // Only the thread (or the caller while nothing is queued) touches these.
  bool direct = false;             // writes go straight to the disk
  std::size_t writeBackStart = 0;  // what the disk has been asked to take so far
  std::size_t writtenBack = 0;     // what it has taken
  std::size_t flushAsked = 0;      // up to where a flush was last asked for
  std::thread thread;
  std::thread flusher;
};
