// Every message an event can give has its text in the language module: an id without one shows the
// operator "an error number has been generated which is unknown in this version of the Software" in
// place of what went wrong. The ids are read from the sources of the events and the geometry they use,
// so a message added there without its text fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The texts of the control's language module, by id, as its sources give them.
std::map<int, std::string> ModuleTexts() {
  std::map<int, std::string> texts;
  const std::regex line(R"(^(\d+) \"(.*)\"\s*$)");
  for (const auto& entry : fs::directory_iterator(fs::path(QEN_SOURCE_DIR) / "lang/QENEnglish.mls")) {
    if (entry.path().extension() != ".strings") continue;
    std::istringstream lines(ReadFile(entry.path()));
    for (std::string text; std::getline(lines, text);) {
      std::smatch match;
      if (std::regex_match(text, match, line)) texts[std::stoi(match[1])] = match[2];
    }
  }
  return texts;
}

// Each message id the sources name, with the file that names it: the message constants
// ("constexpr int k...Message = 9203;") and the ids handed to ShowMessage directly.
std::map<int, std::string> MessageIdsInSources() {
  std::map<int, std::string> ids;
  const std::regex named(R"(constexpr int k\w*Message\w* = (\d+);)");
  const std::regex direct(R"(ShowMessage\((\d+))");
  for (const char* folder : {"events", "geometry"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QEN_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string source = ReadFile(entry.path());
      for (const std::regex* pattern : {&named, &direct}) {
        for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it)
          ids.emplace(std::stoi((*it)[1]), fs::relative(entry.path(), QEN_SOURCE_DIR).string());
      }
    }
  }
  return ids;
}

TEST(EventMessageTexts, EveryMessageTheEventsNameHasItsTextInTheLanguageModule) {
  const std::map<int, std::string> texts = ModuleTexts();
  const std::map<int, std::string> ids = MessageIdsInSources();
  ASSERT_GT(ids.size(), 40u) << "the scan found the events' messages";
  for (const auto& [id, file] : ids) {
    const auto found = texts.find(id);
    ASSERT_TRUE(found != texts.end() && !found->second.empty()) << file << " names message " << id << ", which has no text";
    // A numbered message fills the message box: its number, a title, what happened, what to do.
    if (id >= 9000 && id < 10000) {
      const std::string& text = found->second;
      EXPECT_EQ(text.rfind(std::to_string(id) + "~", 0), 0u) << id << ": " << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '~'), 3) << id << ": " << text;
    }
  }
}

}  // namespace
