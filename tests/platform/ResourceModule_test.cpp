/*
 * Builds small resource modules from source text, loads them through the Windows-style library
 * calls and checks the strings, pictures and errors that come out. ModuleFolder makes a temporary
 * folder the installation folder, so LoadLibrary finds the modules built there. Source writes a
 * file as it is, and Build compiles module text and looks for pictures in the same folder, so a
 * picture must be written before the module that names it. Loads are counted, which is why the
 * tests pair LoadLibrary with FreeLibrary.
 */
#include "platform/LastError.h"
#include "platform/ResourceModule.h"

#include "lang/tools/ModuleSource.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Puts together the bytes of an uncompressed BMP file. The pixel bytes are copied unchanged, so
// the caller has to supply the row order and pad the rows to four bytes.
std::string Bmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                const std::vector<std::uint8_t>& pixelBytes, bool topDown = false) {
  // BMP numbers are stored lowest byte first, so 54 in four bytes becomes 36 00 00 00 in hex.
  auto put = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  // The pixels begin after a 14-byte file header, a 40-byte info header and four bytes per palette
  // entry: 54 without a palette, 62 with two colours.
  const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
  std::string out = "BM";
  put(out, offset + static_cast<std::uint32_t>(pixelBytes.size()), 4);
  put(out, 0, 4);
  put(out, offset, 4);
  put(out, 40, 4);
  put(out, static_cast<std::uint32_t>(width), 4);
  // A negative height is how the format marks rows stored from the top down.
  put(out, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  put(out, 1, 2);
  put(out, static_cast<std::uint32_t>(bits), 2);
  put(out, 0, 4);
  put(out, static_cast<std::uint32_t>(pixelBytes.size()), 4);
  put(out, 2835, 4);
  put(out, 2835, 4);
  put(out, static_cast<std::uint32_t>(palette.size()), 4);
  put(out, 0, 4);
  for (auto colour : palette) put(out, colour, 4);
  out.append(pixelBytes.begin(), pixelBytes.end());
  return out;
}

class ModuleFolder : public ::testing::Test {
 protected:
  // Declared before install_, which takes its path. The folder is removed after each test, so the
  // next one in this process starts with an empty folder.
  fs::path folder_ = fs::temp_directory_path() / ("qen-modules-" + std::to_string(getpid()));
  ScopedEnvironment install_{"QEN_INSTALL_DIR", folder_.string()};

  ModuleFolder() { fs::create_directories(folder_); }
  ~ModuleFolder() override { fs::remove_all(folder_); }

  void Source(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  void Build(const std::string& module, const std::string& text) const {
    ModuleSource source;
    source.AddText(text, module, folder_.string());
    std::ofstream(folder_ / module, std::ios::binary) << source.Build();
  }
};

TEST(LanguageModule, TheBuiltModuleHoldsTheSourceTexts) {
  // This test needs the module that was built with the program, so it uses the real installation
  // folder instead of a temporary one.
  ScopedEnvironment install("QEN_INSTALL_DIR", QEN_INSTALL_DIR);
  const HMODULE module = LoadLibrary("qenenglish.MLS");
  ASSERT_NE(module, nullptr);
  char text[128];
  EXPECT_EQ(LoadString(module, 65000, text, sizeof text), 14);
  EXPECT_STREQ(text, "Platform check");
  EXPECT_GT(LoadStringA(module, 65001, text, sizeof text), 0);
  // The degree sign arrives as the single byte B0 of the Windows code page, not as two bytes of
  // UTF-8.
  EXPECT_STREQ(text, "Two lines\nwith a \"quote\", a tab\there and a degree sign 90\xB0");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModuleFolder, LoadStringTruncatesAsWindowsDoes) {
  Build("Texts.mls", "7 \"abcdef\"\n8 \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\"\n");
  const HMODULE module = LoadLibrary("TEXTS.mls");
  ASSERT_NE(module, nullptr);
  struct Case {
    UINT id;
    int size;
    int expected;
    std::string text;
  };
  // Lengths leave out the closing NUL, so size 4 gives 3 characters. In text 8 the euro sign
  // becomes byte 80, and the Chinese character, which the code page lacks, becomes a question
  // mark. Id 9 does not exist and gives an empty string.
  const Case cases[] = {
      {7, 100, 6, "abcdef"}, {7, 4, 3, "abc"}, {7, 1, 0, ""}, {9, 100, 0, ""}, {8, 100, 7, "\xE9t\xE9 \x80 ?"}};
  for (const Case& c : cases) {
    char buffer[100];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringA(module, c.id, buffer, c.size), c.expected) << c.id << "/" << c.size;
    EXPECT_EQ(std::string(buffer), c.text) << c.id << "/" << c.size;
  }
  WCHAR wide[4];
  EXPECT_EQ(LoadStringW(module, 8, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  LPCWSTR direct = nullptr;
  // With size 0 nothing is copied: the call stores a pointer to the module's own text. The
  // returned 7 is needed to know where that text ends, and the pointer must not be used after the
  // module is freed.
  EXPECT_EQ(LoadStringW(module, 8, reinterpret_cast<LPWSTR>(&direct), 0), 7);
  EXPECT_EQ(std::u16string(direct, 7), u"\u00E9t\u00E9 \u20AC \u4E2D");
  char unknown[8] = "x";
  EXPECT_EQ(LoadStringA(nullptr, 7, unknown, sizeof unknown), 0) << "the program's own module has no texts";
  EXPECT_STREQ(unknown, "");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModuleFolder, ModulesAreSharedUntilFreedAsOftenAsLoaded) {
  Build("QENslbmp.dll", "1 \"one\"\n");
  const HMODULE first = LoadLibrary("QENSLBMP.DLL");
  // Case, folder and the missing .dll make no difference, so this is the same module and its count
  // rises to two.
  const HMODULE second = LoadLibrary("C:\\QEN\\qenslbmp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  char text[8];
  EXPECT_EQ(LoadStringA(second, 1, text, sizeof text), 3);
  EXPECT_TRUE(FreeLibrary(second));
  // Two loads allow two frees; the third must fail.
  EXPECT_FALSE(FreeLibrary(second));
  SetLastError(0);
  EXPECT_EQ(LoadLibrary("missing.mls"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The string is split because the E of ELF is a hex digit and would otherwise be read as part of
  // the \x7F escape.
  Source("code.dll",
         "\x7F"
         "ELF not a module");
  EXPECT_EQ(LoadLibrary("code.dll"), nullptr) << "only modules of our own format load";
}

TEST_F(ModuleFolder, BitmapsComeOutAsTopDownRgb) {
  // 2 x 2 at 24 bits, bottom row first, rows padded to 4 bytes: blue, green / red, white.
  Source("pic24.bmp", Bmp(2, 2, 24, {}, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  // 3 x 1 at 1 bit with a black and yellow palette.
  Source("pic1.bmp", Bmp(3, 1, 1, {0x000000, 0xFFFF00}, {0xA0, 0, 0, 0}));
  // Pictures and texts are numbered separately, so both may use 117.
  Build("Pictures.dll",
        "117 BITMAP \"pic24.bmp\"\n118 BITMAP \"pic1.bmp\"  # comment\n117 \"a text may share the id\"\n");
  const HMODULE module = LoadLibrary("pictures.dll");
  ASSERT_NE(module, nullptr);
  const ModuleBitmap* picture = LoadModuleBitmap(module, 117);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 2u);
  EXPECT_EQ(picture->height, 2u);
  // The rows are turned over, so red and white, stored last, come first. The file holds blue,
  // green, red for each pixel, which makes the bytes FF 00 00 the value 0x0000FF.
  EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}));
  const ModuleBitmap* mono = LoadModuleBitmap(module, 118);
  ASSERT_NE(mono, nullptr);
  // A0 is 1010 0000 in binary and the highest bit is the leftmost pixel, so the indexes 1, 0, 1
  // give yellow, black, yellow.
  EXPECT_EQ(mono->pixels, (std::vector<std::uint32_t>{0xFFFF00, 0x000000, 0xFFFF00}));
  EXPECT_EQ(LoadModuleBitmap(module, 119), nullptr);
  FreeLibrary(module);
}

TEST_F(ModuleFolder, SourceMistakesStopTheBuildWithTheirPlace) {
  Source("bad.bmp", "BMnot really");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1 \"a\"\n1 \"b\"\n", "src:2: text 1 is also at src:1"},
      {"x \"a\"\n", "src:1: a line starts with a text id"},
      {"70000 \"a\"\n", "src:1: the id is above 65535"},
      {"1 \"open\n", "src:1: the text has no closing quote"},
      {"1 \"a\" b\n", "src:1: unexpected text after the closing quote"},
      {"1 \"\\q\"\n", "src:1: unknown escape \\q"},
      {"1 \"\xC3\"\n", "src:1: the text is not UTF-8"},
      {"# fine\n\n2 BITMAP \"bad.bmp\"\n", "src:3: "},
      {"2 BITMAP \"none.bmp\"\n", "src:1: cannot read"},
  };
  for (const Case& c : cases) {
    ModuleSource source;
    try {
      source.AddText(c.text, "src", folder_.string());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SourceError& error) {
      // Finding the message at position 0 means that the error starts with it, so the rest of the
      // wording may vary.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST_F(ModuleFolder, EscapesBecomeTheirCharacters) {
  // Hex 41 and octal 101 are both 65, the letter A.
  Build("Escapes.mls", "5 \"tab\\tnl\\nquote\\\"back\\\\hex\\x41oct\\101\"\n");
  const HMODULE module = LoadLibrary("Escapes.mls");
  char text[64];
  LoadStringA(module, 5, text, sizeof text);
  EXPECT_STREQ(text, "tab\tnl\nquote\"back\\hexAoctA");
  FreeLibrary(module);
}

TEST_F(ModuleFolder, AFreedModuleIsReadAgainOnlyWhenItsFileChanged) {
  // Loads, reads and frees in one go, so the module is not in use between two calls.
  auto textOf = [](const char* name) {
    const HMODULE module = LoadLibrary(name);
    char text[32] = "";
    LoadStringA(module, 1, text, sizeof text);
    EXPECT_TRUE(FreeLibrary(module)) << name;
    return std::string(text);
  };
  const fs::path file = folder_ / "Kept.dll";
  Build("Kept.dll", "1 \"first\"\n");
  // Later file times are set relative to this one, so the test neither waits for the clock nor
  // depends on its resolution.
  const auto parsed = fs::last_write_time(file);
  EXPECT_EQ(textOf("kept.dll"), "first");
  struct Case {
    const char* source;
    fs::file_time_type::duration later;
    const char* expected;
    const char* why;
  };
  // "first" and "other" have the same length, so the first row changes neither size nor time and
  // the old text is expected. The third row keeps the time of the second and differs from it in
  // size.
  const Case cases[] = {
      {"1 \"other\"\n", {}, "first", "same size and time: the parsed module is kept"},
      {"1 \"other\"\n", std::chrono::seconds(1), "other", "a newer file is read again"},
      {"1 \"longer text\"\n", std::chrono::seconds(1), "longer text", "a file of another size is read again"},
  };
  for (const Case& c : cases) {
    Build("Kept.dll", c.source);
    fs::last_write_time(file, parsed + c.later);
    EXPECT_EQ(textOf("kept.dll"), c.expected) << c.why;
  }
  const HMODULE held = LoadLibrary("kept.dll");
  // The file changes while the old contents are still loaded, so freeing the module must not let
  // them pass for the new file's.
  Build("Kept.dll", "1 \"while held\"\n");
  fs::last_write_time(file, parsed + std::chrono::seconds(2));
  EXPECT_TRUE(FreeLibrary(held));
  EXPECT_EQ(textOf("kept.dll"), "while held") << "a file changed while its module was loaded is read again";
  // The contents kept from the earlier load must not stand in for a file that no longer parses.
  Source("Kept.dll", "not a module");
  EXPECT_EQ(LoadLibrary("kept.dll"), nullptr) << "a module file that became damaged is refused";
}

}  // namespace
