// The keyboard test's picture of the panel: which keys count as seen, and when the test is over.

#include "service/codes/KeyPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how marking keys changes the panel picture and that its key rectangles keep clear of each
// other. Tested() counts the entries whose tested flag is set, so the first test can follow a
// series of Mark calls through that one number and AllTested().
int Tested(const CKeyPicture& picture) {
  int count = 0;
  for (const KeyPictureEntry& entry : picture.Entries()) count += entry.tested;
  return count;
}

TEST(KeyPicture, KeysFlipTheirPlaceAndTheTestEndsOnF2OrWhenEveryKeyWasSeen) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int tested;  // the three switch positions count from the start
    bool over;
  };
  std::vector<int> everyKey;
  const CKeyPicture fresh;
  // Mark flips a place, so an entry that already counts must stay out or it would be switched off.
  // Key 113 (F2) ends the test by itself and is left out too, which gives 3 + 43 = 46 without the
  // end.
  for (const KeyPictureEntry& entry : fresh.Entries()) {
    if (!entry.tested && entry.key != 113) everyKey.push_back(entry.key);
  }
  const Case cases[] = {
      {"nothing pressed", {}, 3, false},
      {"'3' fills its place", {'3'}, 4, false},
      {"'3' again empties it", {'3', '3'}, 3, false},
      {"a key not on the panel", {'Q'}, 3, false},
      {"F2 ends at once", {113}, 4, true},
      {"every other key still waits for F2", everyKey, 46, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKeyPicture picture;
    for (int key : c.keys) picture.Mark(key, nullptr);
    EXPECT_EQ(Tested(picture), c.tested);
    EXPECT_EQ(picture.AllTested(), c.over);
  }
}

TEST(KeyPicture, EveryKeySitsInsideThePanelPictureWithoutOverlappingAnother) {
  const CKeyPicture picture;
  const auto& entries = picture.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const KeyPictureEntry& a = entries[i];
    EXPECT_GE(a.x, 0);
    EXPECT_LE(a.x + a.width, 540) << a.key;
    EXPECT_LE(a.y + a.height, 324) << a.key;
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const KeyPictureEntry& b = entries[j];
      // Edges may touch: a key that ends at x = 40 and one that starts at 40 are apart.
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.key << " and " << b.key;
    }
  }
}

}  // namespace
