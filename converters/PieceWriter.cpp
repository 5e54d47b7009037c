#include "converters/PieceWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Pieces queued or being filled at once: enough that the maker seldom waits for a piece on its way into
// the file, few enough to keep the memory small.
constexpr std::size_t kPieces = 4;
// How far the file may run ahead of the disk.
constexpr std::size_t kWriteBackLead = 8u << 20;
// How much the disk takes between two flushes of its cache.
constexpr std::size_t kFlushStep = 32u << 20;

bool SetDirect(int descriptor, bool on) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return false;
  return fcntl(descriptor, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

}  // namespace

void PieceWriter::FreeBytes::operator()(char* bytes) const {
  ::operator delete[](bytes, std::align_val_t{kBlock});
}

PieceWriter::Bytes PieceWriter::Allocate(std::size_t size) {
  return Bytes(static_cast<char*>(::operator new[](size, std::align_val_t{kBlock})));
}

PieceWriter::PieceWriter(int file) : descriptor(file), direct(SetDirect(file, true)) {
  try {
    thread = std::thread([this] { Run(); });
    flusher = std::thread([this] { RunFlushes(); });
  } catch (const std::system_error&) {
    // Without a thread the pieces are written as they come, and the closing fsync flushes them all.
  }
}

PieceWriter::~PieceWriter() {
  {
    std::lock_guard<std::mutex> guard(lock);
    ending = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
  if (flusher.joinable()) flusher.join();
}

PieceWriter::Piece PieceWriter::Take(std::size_t size) {
  Piece piece;
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return !spare.empty() || pieces < kPieces; });
    if (!spare.empty()) {
      piece = std::move(spare.back());
      spare.pop_back();
    } else {
      ++pieces;
    }
  }
  if (piece.capacity < size) {
    piece.bytes = Allocate(size);
    piece.capacity = size;
  }
  return piece;
}

void PieceWriter::Queue(Piece piece, std::size_t offset, std::size_t length) {
  if (!thread.joinable()) {
    if (!Failed()) Write(offset, std::string_view(piece.bytes.get(), length));
    std::lock_guard<std::mutex> guard(lock);
    spare.push_back(std::move(piece));
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    queued.push_back(Job{std::move(piece), offset, length});
  }
  changed.notify_all();
}

bool PieceWriter::Drain() {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return queued.empty() && !busy; });
  // A flush not yet begun is left to the caller's own fsync; one under way is waited for, so that
  // nothing touches the file once this returns.
  flushWanted = false;
  changed.wait(guard, [this] { return !flushing; });
  return !Failed();
}

void PieceWriter::Run() {
  std::unique_lock<std::mutex> guard(lock);
  for (;;) {
    changed.wait(guard, [this] { return !queued.empty() || ending; });
    if (queued.empty()) return;
    busy = true;
    Job& job = queued.front();
    guard.unlock();
    // After a failed write the rest is dropped: the file is no use any more.
    if (!Failed()) Write(job.offset, std::string_view(job.piece.bytes.get(), job.length));
    guard.lock();
    spare.push_back(std::move(job.piece));
    queued.pop_front();
    busy = false;
    if (writtenBack >= flushAsked + kFlushStep) {
      flushAsked = writtenBack;
      flushWanted = true;
    }
    changed.notify_all();
  }
}

void PieceWriter::RunFlushes() {
  std::unique_lock<std::mutex> guard(lock);
  for (;;) {
    changed.wait(guard, [this] { return flushWanted || ending; });
    if (!flushWanted) return;
    flushWanted = false;
    flushing = true;
    guard.unlock();
    // A failure is reported here once and never again by the closing fsync: it must not be lost.
    if (fdatasync(descriptor) != 0) failed = true;
    guard.lock();
    flushing = false;
    changed.notify_all();
  }
}

void PieceWriter::Write(std::size_t offset, std::string_view bytes) {
  const bool wholeBlocks = offset % kBlock == 0 && bytes.size() % kBlock == 0;
  if (direct && !wholeBlocks) StopDirect();
  WriteOut(offset, bytes);
  if (direct) writtenBack = offset + bytes.size();
  else StartWriteBack(offset + bytes.size());
}

void PieceWriter::StopDirect() {
  direct = false;
  SetDirect(descriptor, false);
  writeBackStart = writtenBack;
}

void PieceWriter::WriteOut(std::size_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    // A file system that takes the flag but not the transfer: the page cache does.
    if (put < 0 && errno == EINVAL && direct) {
      StopDirect();
      continue;
    }
    if (put <= 0) {
      failed = true;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += static_cast<std::size_t>(put);
  }
}

void PieceWriter::StartWriteBack(std::size_t end) {
  // The disk starts on each piece at once, and the file runs at most a few pieces ahead of it: the
  // closing fsync then waits only for the last of them, and a slow disk slows the writing instead of
  // gathering a backlog for the end.
  if (end <= writeBackStart) return;
  sync_file_range(descriptor, static_cast<off_t>(writeBackStart), static_cast<off_t>(end - writeBackStart),
                  SYNC_FILE_RANGE_WRITE);
  writeBackStart = end;
  if (end > kWriteBackLead + writtenBack) {
    const std::size_t upTo = end - kWriteBackLead;
    sync_file_range(descriptor, static_cast<off_t>(writtenBack), static_cast<off_t>(upTo - writtenBack),
                    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    writtenBack = upTo;
  }
}

void PieceWriter::WriteAt(std::size_t offset, std::string_view bytes) {
  Drain();
  if (direct) StopDirect();
  if (!Failed()) WriteOut(offset, bytes);
}

void PieceWriter::CutAt(std::size_t offset) {
  Drain();
  std::lock_guard<std::mutex> guard(lock);
  if (direct) StopDirect();
  writeBackStart = std::min(writeBackStart, offset);
  writtenBack = std::min(writtenBack, offset);
  flushAsked = std::min(flushAsked, offset);
  if (ftruncate(descriptor, static_cast<off_t>(offset)) != 0) failed = true;
}
