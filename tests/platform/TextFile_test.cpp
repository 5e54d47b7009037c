/*
 * Writes and reads files through TextFile under Windows paths and compares them with the bytes in
 * the fixture's folders, where C:\QEN is C/QEN. The fixture's Read and Write do not translate, so
 * the CR and Ctrl-Z handling of text mode becomes visible. A file is closed or released before its
 * bytes are compared, so that no text is still waiting in a buffer.
 */
#include "platform/TextFile.h"

#include "tests/platform/MachineFolders.h"
#include "tests/support/ComputerLacks.h"

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using TextFiles = MachineFolders;

TEST_F(TextFiles, TextModeWritesCrLfAndReadsLf) {
  auto out = TextFile::Open("C:\\QEN\\out.txt", "wt");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Puts("A\n"), 0);
  // The result counts characters before translation: 4 for XEND, 2 tabs, 8 for 1.500000, 1 for A
  // and 1 for the newline make 16. The CR added in the file is not counted.
  EXPECT_EQ(out->Printf("XEND\t\t%f%s\n", 1.5, "A"), 16);
  EXPECT_EQ(out->Write("B\nC", 1, 3), 3u);
  EXPECT_EQ(out->Close(), 0);
  EXPECT_EQ(Read("C/QEN/out.txt"), "A\r\nXEND\t\t1.500000A\r\nB\r\nC");

  // The path differs in case from the one written and must still find the same file.
  auto in = TextFile::Open("c:\\qen\\OUT.TXT", "rt");
  ASSERT_TRUE(in);
  char line[64];
  std::vector<std::string> lines;
  while (in->Gets(line, sizeof line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"A\n", "XEND\t\t1.500000A\n", "B\n", "C"}));
  EXPECT_TRUE(in->Eof());
}

TEST_F(TextFiles, BinaryModeKeepsBytes) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the c
  // would become part of \x1A.
  Write("C/QEN/raw.bin",
        "a\r\nb\x1A"
        "c");
  auto in = TextFile::Open("raw.bin", "rb");
  char buffer[16] = {};
  EXPECT_EQ(in->Read(buffer, 1, sizeof buffer), 6u);
  EXPECT_EQ(std::string(buffer),
            "a\r\nb\x1A"
            "c");
  auto text = TextFile::Open("raw.bin", "r");
  EXPECT_EQ(text->Read(buffer, 1, sizeof buffer), 3u) << "text mode is the default; Ctrl-Z ends the file";
  EXPECT_EQ(std::string(buffer, 3), "a\nb");
}

TEST_F(TextFiles, LinesAreRewrittenInPlaceAtRememberedOffsets) {
  auto out = TextFile::Open("C:\\QEN\\conv.qen", "wt");
  out->Puts("HEADER\n");
  // HEADER is 6 bytes and its line end 2, which makes 8.
  const long offset = out->Tell();
  EXPECT_EQ(offset, 8) << "offsets count the CR";
  out->Puts("METRIC_DISPLAY\t\t0\n");
  out->Puts("REST\n");
  const long end = out->Tell();
  EXPECT_EQ(out->Seek(offset, SEEK_SET), 0);
  // The new line has the same length as the old one. Writing in place overwrites bytes and moves
  // nothing, so a longer line would run into REST.
  out->Puts("METRIC_DISPLAY\t\t1\n");
  EXPECT_EQ(out->Seek(end, SEEK_SET), 0);
  out->Puts("END\n");
  out.reset();
  EXPECT_EQ(Read("C/QEN/conv.qen"), "HEADER\r\nMETRIC_DISPLAY\t\t1\r\nREST\r\nEND\r\n");

  auto update = TextFile::Open("C:\\QEN\\conv.qen", "r+t");
  char line[64];
  update->Gets(line, sizeof line);
  const long second = update->Tell();
  EXPECT_EQ(second, 8);
  // This seeks to where the file already stands, but it is needed: a C stream open for update
  // wants a positioning call between a read and a write.
  update->Seek(second, SEEK_SET);
  update->Puts("METRIC_DISPLAY\t\t2\n");
  update.reset();
  EXPECT_EQ(Read("C/QEN/conv.qen"), "HEADER\r\nMETRIC_DISPLAY\t\t2\r\nREST\r\nEND\r\n");
}

TEST_F(TextFiles, GetsStopsAtTheBufferAndAppendAdds) {
  Write("C/QEN/log.txt", "12345\r\n");
  auto append = TextFile::Open("C:\\QEN\\log.txt", "at");
  append->Puts("x\n");
  append.reset();
  auto in = TextFile::Open("C:\\QEN\\log.txt", "rt");
  char part[4];
  // Four bytes hold three characters and the closing null, so the line comes in two parts, and
  // only the second ends in a newline.
  EXPECT_STREQ(in->Gets(part, sizeof part), "123");
  EXPECT_STREQ(in->Gets(part, sizeof part), "45\n");
  EXPECT_STREQ(in->Gets(part, sizeof part), "x\n");
  EXPECT_EQ(in->Gets(part, sizeof part), nullptr);
  EXPECT_EQ(TextFile::Open("C:\\QEN\\missing.txt", "rt"), nullptr);
}

// German numbers (a decimal comma): the installed locale, or one the test makes in its own folder
// from the system's locale sources when none is installed.
locale_t GermanNumbers(const std::filesystem::path& folder) {
  if (locale_t installed = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr)) return installed;
  const std::filesystem::path made = folder / "locales";
  std::filesystem::create_directories(made);
  // localedef may end with warnings and still write the locale: whether it loads decides.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (made / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  [[maybe_unused]] const int ended = std::system(command.c_str());
  const char* before = std::getenv("LOCPATH");
  // The value is copied, because a later setenv may make the pointer from getenv invalid.
  const std::string saved = before ? before : "";
  setenv("LOCPATH", made.c_str(), 1);
  locale_t german;
  {
#if defined(__SANITIZE_ADDRESS__)
    // The C library keeps the search path it builds from LOCPATH: not a leak of ours.
    __lsan::ScopedDisabler libraryKeepsItsPath;
#endif
    german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
  }
  // An unset variable and an empty one are different states, so each is restored in its own way.
  if (before) {
    setenv("LOCPATH", saved.c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
  // Null when no locale could be loaded; otherwise the caller must free it.
  return german;
}

TEST_F(TextFiles, NumbersAreWrittenInTheCLocale) {
  locale_t german = GermanNumbers(root_);
  if (!german) QEN_SKIP_COMPUTER_LACKS("a German locale (de_DE.UTF-8) and the sources to make one");
  const locale_t previous = uselocale(german);
  auto out = TextFile::Open("C:\\QEN\\n.txt", "wt");
  out->Printf("%.4f", 2.5);
  out.reset();
  // The thread must leave the German locale before it is freed. The comparison below would see
  // "2,5000" if that locale had reached the file.
  uselocale(previous);
  freelocale(german);
  EXPECT_EQ(Read("C/QEN/n.txt"), "2.5000");
}

}  // namespace
