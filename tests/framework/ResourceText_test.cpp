/*
 * Checks that texts are found by id in a loaded module and cut to the size of the caller's buffer.
 * The fixture writes a small module file into a test folder, loads it and makes it the current
 * resource module. The tests then read through LoadResStringW and GetResText, which both depend on
 * that setting.
 */
#include "framework/ResourceText.h"

#include "platform/ResourceModule.h"
#include "platform/ResourceModuleFormat.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A module file of the system's format holding the given texts.
std::string ModuleBytes(const std::vector<std::pair<std::uint32_t, std::string>>& texts) {
  std::string out(resource_module::kMagic, sizeof resource_module::kMagic);
  auto put = [&out](std::uint32_t value) {
    // Low byte first, whatever the host's byte order: a length of 600 becomes 58 02 00 00 in hex.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  // The count and a zero follow the magic; each text then carries its id and byte length, so "Hi"
  // under id 8 takes ten bytes.
  put(static_cast<std::uint32_t>(texts.size()));
  put(0);
  for (const auto& [id, text] : texts) {
    put(id);
    put(static_cast<std::uint32_t>(text.size()));
    out += text;
  }
  return out;
}

class ResourceTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // LoadLibrary opens it.
    std::ofstream(folder / "Texts.mls", std::ios::binary)
        << ModuleBytes({{7, std::string(600, 'L')}, {8, "Hi"}, {16, "next block"}});
    module = LoadLibrary("Texts.mls");
    ASSERT_NE(module, nullptr);
    SetResourceModule(module);
  }
  void TearDown() override {
    // The setting is dropped before the module is freed, so it never names an unloaded module.
    SetResourceModule(nullptr);
    FreeLibrary(module);
  }

  // Declaration order matters: install reads the folder's path, so folder must be constructed
  // first, and it is destroyed last.
  qen::test::TestFolder folder{"framework-texts"};
  ScopedEnvironment install{"QEN_INSTALL_DIR", folder.Path().string()};
  HMODULE module = nullptr;
};

}  // namespace

TEST_F(ResourceTextTest, LoadCutsTextsToTheBuffer) {
  struct Case {
    int sizeInBytes;
    int id;
    int expected;
  };
  // Sizes are bytes and a character takes two: 1024 bytes hold 512, so 511 of the 600 letters fit
  // beside the terminator. Six bytes leave room for two; with five or four the result is an empty
  // text.
  const Case cases[] = {
      {1024, 7, 511}, {1024, 8, 2}, {1024, 16, 10}, {1024, 9, 0}, {6, 7, 2}, {6, 8, 2}, {5, 7, 0}, {4, 8, 0},
  };
  for (const Case& c : cases) {
    WCHAR buffer[512];
    buffer[0] = u'x';
    const int copied = LoadResStringW(buffer, c.sizeInBytes, c.id);
    EXPECT_EQ(copied, c.expected) << "id " << c.id << " into " << c.sizeInBytes << " bytes";
    if (c.sizeInBytes > 1) {
      EXPECT_EQ(std::u16string(buffer).size(), static_cast<size_t>(c.expected)) << "id " << c.id;
    }
  }
  EXPECT_EQ(LoadResStringW(nullptr, 1024, 8), 0);
  WCHAR one[1] = {u'x'};
  EXPECT_EQ(LoadResStringW(one, 1, 8), 0);
  EXPECT_EQ(one[0], u'x') << "a buffer of one byte is not touched";
}

TEST_F(ResourceTextTest, GetResTextReturnsItsOwnBuffer) {
  // Check the content before the next call, because the buffer is shared: after the lookup of id
  // 9, first reads as empty too.
  const WCHAR* first = GetResText(8);
  EXPECT_EQ(std::u16string(first), u"Hi");
  const WCHAR* missing = GetResText(9);
  EXPECT_EQ(first, missing) << "one buffer, emptied first";
  EXPECT_EQ(std::u16string(missing), u"");
  SetResourceModule(nullptr);
  EXPECT_EQ(std::u16string(GetResText(8)), u"") << "the program itself holds no texts";
}
