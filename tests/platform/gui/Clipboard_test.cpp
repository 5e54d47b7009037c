/*
 * Checks the clipboard and the global memory blocks that carry its text. A test fills a block,
 * hands it to the open clipboard and reads it back through the handle. The recurring question is
 * who owns a block: its maker does until SetClipboardData accepts it, and from then on the
 * clipboard frees it when it is emptied or given new data. Refused calls are told apart by the
 * last error.
 */
#include "platform/Clipboard.h"
#include "platform/WinKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The size includes the closing null. The caller owns the block and must free it unless the
// clipboard accepts it.
HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

std::string TextOf(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return "(no block)";
  // The search for the null stops at the block's size, so text without one is not read past its
  // end.
  std::string text(bytes, strnlen(bytes, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

// The clipboard belongs to the process: each test leaves it unused, as the next one expects to find it.
class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // This also works when a failed assertion left the clipboard open, because the thread that
    // holds it may open it again.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

// The allocator gives a freed block's memory to the next block of its size: a handle that stood for
// that memory would let a stale handle lock another caller's text.
TEST_F(ClipboardTest, AFreedHandleStaysRefusedWhileNewBlocksAreMade) {
  HGLOBAL freed = TextBlock("old");
  // GlobalFree answers null on success and the handle itself on failure.
  ASSERT_EQ(GlobalFree(freed), nullptr);
  std::vector<HGLOBAL> made;
  // "old" and "new" need blocks of the same size, which makes reuse of the freed memory likely.
  // The handles must differ all the same.
  for (int i = 0; i < 64; ++i) {
    made.push_back(TextBlock("new"));
    EXPECT_NE(made.back(), freed) << "block " << i;
  }
  SetLastError(0);
  EXPECT_EQ(GlobalLock(freed), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HGLOBAL block : made) GlobalFree(block);
}

TEST_F(ClipboardTest, TextRoundTripsAndStaysAfterClosing) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = TextBlock("PROG12.QEN");
  // Success returns the same handle and passes the block to the clipboard, so the test does not
  // free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT + 1));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "PROG12.QEN");
  EXPECT_EQ(GetClipboardData(CF_TEXT + 1), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnEmptiedOrUnusedClipboardHasNoText) {
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  HGLOBAL block = TextBlock("gone");
  SetClipboardData(CF_TEXT, block);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  SetLastError(0);
  EXPECT_EQ(GlobalSize(block), 0u) << "emptying frees the block the clipboard held";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseClipboard();
}

TEST_F(ClipboardTest, NewDataOfAFormatFreesTheFormerBlock) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL first = TextBlock("first");
  HGLOBAL second = TextBlock("second");
  SetClipboardData(CF_TEXT, first);
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "second");
  // The clipboard freed the first block when the second took its place, so its handle no longer
  // locks.
  EXPECT_EQ(GlobalLock(first), nullptr);
  CloseClipboard();
}

TEST_F(ClipboardTest, MisuseIsRefusedWithTheSystemsCodes) {
  // Filled in by one of the cases below and kept outside the table, since the lambdas capture it
  // by reference.
  HGLOBAL held = nullptr;
  HGLOBAL freed = GlobalAlloc(GHND, 4);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  struct Case {
    const char* name;
    bool open;  // whether the clipboard is open during the call
    std::function<bool()> call;  // true when the call failed as it should
    DWORD error;
  };
  const std::vector<Case> cases = {
      {"close a closed clipboard", false, [] { return !CloseClipboard(); }, ERROR_CLIPBOARD_NOT_OPEN},
      {"empty a closed clipboard", false, [] { return !EmptyClipboard(); }, ERROR_CLIPBOARD_NOT_OPEN},
      {"set data on a closed clipboard", false,
       [] {
         HGLOBAL block = TextBlock("x");
         const bool refused = SetClipboardData(CF_TEXT, block) == nullptr;
         // The refused block still belongs to its maker. This free succeeds and must leave the
         // last error as the refusal set it, because the loop reads it afterwards.
         GlobalFree(block);
         return refused;
       },
       ERROR_CLIPBOARD_NOT_OPEN},
      {"get data from a closed clipboard", false, [] { return GetClipboardData(CF_TEXT) == nullptr; },
       ERROR_CLIPBOARD_NOT_OPEN},
      {"set a handle that is no block", true,
       [] { return SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(std::uintptr_t{0x1234})) == nullptr; },
       ERROR_INVALID_HANDLE},
      {"set a freed block", true, [&] { return SetClipboardData(CF_TEXT, freed) == nullptr; }, ERROR_INVALID_HANDLE},
      {"free a block the clipboard holds", true,
       [&] {
         held = TextBlock("held");
         SetClipboardData(CF_TEXT, held);
         // Getting the handle back is the sign of failure: the block belongs to the clipboard now.
         return GlobalFree(held) == held;
       },
       ERROR_INVALID_HANDLE},
      {"lock a freed block", false, [&] { return GlobalLock(freed) == nullptr; }, ERROR_INVALID_HANDLE},
      {"unlock a freed block", false, [&] { return !GlobalUnlock(freed); }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    if (c.open) {
      ASSERT_TRUE(OpenClipboard(nullptr)) << c.name;
    }
    SetLastError(0);
    EXPECT_TRUE(c.call()) << c.name;
    // Read before the clipboard is closed, so that the close cannot change the code being checked.
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    if (c.open) CloseClipboard();
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "held") << "the refused free left the clipboard's text alone";
  CloseClipboard();
}

TEST_F(ClipboardTest, OneThreadAtATimeHasItOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr)) << "the holder may open it again";
  bool opened = true;
  DWORD error = 0;
  std::thread other([&] {
    opened = OpenClipboard(nullptr);
    // The last error belongs to its thread, so it has to be fetched here and carried out in a
    // variable.
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  // One close ends both opens; they are not counted. The later thread proves it by getting in.
  ASSERT_TRUE(CloseClipboard());
  std::thread later([&] {
    // The thread closes what it opened, as the clipboard would otherwise stay with a thread that
    // has ended.
    opened = OpenClipboard(nullptr) && CloseClipboard();
  });
  later.join();
  EXPECT_TRUE(opened);
}

TEST_F(ClipboardTest, ABlockStaysLockedUntilItsLastUnlock) {
  HGLOBAL block = GlobalAlloc(GHND, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 8u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[7], 0) << "zeroed";
  EXPECT_EQ(GlobalLock(block), bytes);
  // The block was locked twice, so after this unlock one lock remains and the answer is true.
  EXPECT_TRUE(GlobalUnlock(block));
  // GlobalUnlock answers false both for an error and for the last lock released, and only the last
  // error tells them apart. A code set beforehand shows that the call itself clears it.
  SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace
