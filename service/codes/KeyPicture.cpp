/*
 * Keeps and draws the picture of the panel for the keyboard test. Each picture copies the fixed
 * layout, Mark flips the tested flag of a key's entries, and AllTested tells the caller when to
 * stop. The flags do not depend on drawing: without a window Mark still records the key, and
 * DrawAll paints the whole state later.
 */
#include "service/codes/KeyPicture.h"

#include "platform/Gdi.h"
#include "platform/WinUser.h"

namespace {

// A COLORREF holds its bytes as blue, green, red from the top, so 0xFF0000 is pure blue and
// 0x00C8FF is red 255 with green 200.
constexpr COLORREF kKeyEdge = 0xFF0000;    // blue
constexpr COLORREF kKeyTested = 0x00C8FF;  // amber
constexpr COLORREF kKeyUntested = 0xC0C0C0;

constexpr KeyPictureEntry K(int key, int x, int y, int width = 30, int height = 20, unsigned char tested = 0) {
  return {key, x, y, width, height, tested};
}

// The panel's keys where they sit on the machine; the three switch positions count as seen from the start.
constexpr std::array<KeyPictureEntry, CKeyPicture::kKeyCount> kLayout = {{
    K(343, 0, 140),          K(294, 0, 173),          K(296, 0, 206),          K(328, 0, 239),
    K(322, 0, 304),          K(112, 54, 304),         K(113, 90, 304),         K(114, 126, 304),
    K(115, 162, 304),        K(116, 198, 304),        K(117, 234, 304),        K(118, 270, 304),
    K(119, 306, 304),        K(333, 348, 271, 54, 22), K(332, 330, 232, 30, 12), K(477, 330, 212, 30, 14),
    K(475, 330, 192, 30, 14), K(323, 330, 126, 30, 18), K(377, 225, 40),        K(376, 225, 9),
    K(327, 261, 35),         K(339, 297, 35),         K(324, 390, 90),         K(341, 390, 59),
    K(338, 438, 85, 30, 20, 1), K(335, 474, 85, 30, 20, 1), K(326, 510, 85, 30, 20, 1), K(346, 438, 124),
    K(329, 474, 124),        K(321, 510, 124),        K('X', 390, 165),        K('7', 438, 165),
    K('8', 474, 165),        K('9', 510, 165),        K('Y', 390, 191),        K('4', 438, 191),
    K('5', 474, 191),        K('6', 510, 191),        K('Z', 390, 217),        K('1', 438, 217),
    K('2', 474, 217),        K('3', 510, 217),        K(445, 438, 243),        K('0', 474, 243),
    K(190, 510, 243),        K(312, 438, 269),        K(264, 474, 269, 66, 20),
}};

}  // namespace

CKeyPicture::CKeyPicture() : entries(kLayout) {}

bool CKeyPicture::Mark(int key, HWND window) {
  bool found = false;
  HDC dc = window ? GetDC(window) : nullptr;
  for (KeyPictureEntry& entry : entries) {
    if (entry.key != key) continue;
    found = true;
    // A second press of the same key takes its mark away again.
    entry.tested = entry.tested ? 0 : 1;
    if (dc) DrawEntry(dc, entry);
  }
  if (dc) ReleaseDC(window, dc);
  return found;
}

bool CKeyPicture::AllTested() const {
  // The index counts places in kLayout, where the entry for key 113 is the seventh. Moving entries
  // ahead of it means changing kEndKeyEntry too.
  if (entries[kEndKeyEntry].tested) return true;
  for (const KeyPictureEntry& entry : entries)
    if (!entry.tested) return false;
  return true;
}

void CKeyPicture::DrawAll(HWND window) const {
  if (!window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  for (const KeyPictureEntry& entry : entries) DrawEntry(dc, entry);
  ReleaseDC(window, dc);
}

void CKeyPicture::DrawEntry(HDC dc, const KeyPictureEntry& entry) {
  HBRUSH edge = CreateSolidBrush(kKeyEdge);
  HBRUSH inside = CreateSolidBrush(entry.tested ? kKeyTested : kKeyUntested);
  const RECT outer{entry.x, entry.y, entry.x + entry.width, entry.y + entry.height};
  // The edge is what the inner rectangle leaves uncovered, two pixels on each side: a key at 54,
  // 304 of 30 by 20 is filled inside from 56, 306 to 82, 322.
  const RECT inner{outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2};
  FillRect(dc, &outer, edge);
  FillRect(dc, &inner, inside);
  // Brushes are made for each entry drawn, so they must be deleted here or every redraw would use
  // up more GDI handles.
  DeleteObject(inside);
  DeleteObject(edge);
}
