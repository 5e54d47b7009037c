/*
 * Keeps image lists in a process-wide table and draws single images from them. Adding cuts a
 * bitmap strip into pictures of the list's size and works out from the mask which pixels are
 * drawn; drawing then copies just those pixels. Each public function takes the table's lock for
 * its whole run, so a list cannot be destroyed while another thread is using it. Unknown handles
 * are answered with a failure value or a count of zero.
 */
#include "platform/CommonControls.h"

#include "platform/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The largest side of one image; icons are far smaller, and it bounds every pixel loop.
constexpr int kMaxImageSide = 256;
// The limit for one list, checked in ImageList_Add before any picture is cut.
constexpr int kMaxImages = 4096;

class OwnedBitmap {
 public:
  explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~OwnedBitmap() {
    if (bitmap_) DeleteObject(bitmap_);
  }
  // Copying is forbidden because two owners would delete the same bitmap.
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  HBITMAP get() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
};

// One picture: its pixels as a bitmap to copy from, and which of them are drawn.
struct Image {
  // Held by pointer so that an Image can move when the vector grows, although OwnedBitmap itself
  // can neither be copied nor moved.
  std::unique_ptr<OwnedBitmap> picture;
  // One flag per pixel, row by row: pixel (x, y) is at y * cx + x.
  std::vector<bool> opaque;
};

struct ImageListData {
  int cx;
  int cy;
  std::vector<Image> images;
};

// Handles are numbers never given twice, so a destroyed list's handle is refused, never reused.
struct ImageLists {
  std::mutex lock;
  std::map<std::uintptr_t, std::unique_ptr<ImageListData>> lists;
  // Starts at 1, so a null handle never names a list.
  std::uintptr_t next = 1;
};

ImageLists& Lists() {
  static ImageLists lists;
  return lists;
}

// The caller must hold the table's lock, and the pointer is good only while it does, since
// ImageList_Destroy frees the list.
ImageListData* Find(HIMAGELIST list) {
  auto& lists = Lists().lists;
  const auto found = lists.find(reinterpret_cast<std::uintptr_t>(list));
  return found == lists.end() ? nullptr : found->second.get();
}

// Fills pixels with four bytes per pixel, rows without padding, and fails unless exactly that many
// bytes come back. The index arithmetic in ImageList_Add relies on this layout.
bool ReadPixels(HBITMAP bitmap, BITMAP& size, std::vector<BYTE>& pixels) {
  if (!bitmap || GetObject(bitmap, sizeof size, &size) != sizeof size) return false;
  if (size.bmWidth <= 0 || size.bmHeight <= 0 || size.bmWidth > kMaxImageSide * kMaxImages ||
      size.bmHeight > kMaxImageSide * kMaxImages) {
    return false;
  }
  pixels.assign(static_cast<std::size_t>(size.bmWidth) * size.bmHeight * 4, 0);
  const auto bytes = static_cast<LONG>(pixels.size());
  return GetBitmapBits(bitmap, bytes, pixels.data()) == bytes;
}

}  // namespace

// The flags and the two counts are ignored: the list starts empty and grows as images are added.
HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide) return nullptr;
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  const std::uintptr_t id = lists.next++;
  lists.lists[id] = std::make_unique<ImageListData>(ImageListData{cx, cy, {}});
  return reinterpret_cast<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  return lists.lists.erase(reinterpret_cast<std::uintptr_t>(list)) ? TRUE : FALSE;
}

// Returns the index of the first image added, or -1. The strip must be at least as high as the
// list's images, and a mask must cover the strip's full width and that height; rows below are not
// used.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  ImageListData* data = Find(list);
  BITMAP size{};
  std::vector<BYTE> pixels;
  if (!data || !ReadPixels(image, size, pixels) || size.bmHeight < data->cy) return -1;
  BITMAP maskSize{};
  std::vector<BYTE> maskPixels;
  if (mask &&
      (!ReadPixels(mask, maskSize, maskPixels) || maskSize.bmWidth < size.bmWidth || maskSize.bmHeight < data->cy)) {
    return -1;
  }
  // Whole images only, but at least one. With cx = 32, a strip 100 wide gives 3 images and drops
  // the last 4 columns, while one 20 wide gives a single image.
  const int count = std::max(1, static_cast<int>(size.bmWidth) / data->cx);
  if (static_cast<int>(data->images.size()) + count > kMaxImages) return -1;
  const int first = static_cast<int>(data->images.size());
  for (int index = 0; index < count; ++index) {
    std::vector<BYTE> cut(static_cast<std::size_t>(data->cx) * data->cy * 4, 0);
    std::vector<bool> opaque(static_cast<std::size_t>(data->cx) * data->cy, false);
    for (int y = 0; y < data->cy; ++y) {
      for (int x = 0; x < data->cx; ++x) {
        const int sourceX = index * data->cx + x;
        // Past the edge of a narrow strip the pixels stay zero and not opaque, so they are never
        // drawn.
        if (sourceX >= size.bmWidth) continue;
        const std::size_t source = (static_cast<std::size_t>(y) * size.bmWidth + sourceX) * 4;
        const std::size_t target = static_cast<std::size_t>(y) * data->cx + x;
        for (int byte = 0; byte < 4; ++byte) cut[target * 4 + byte] = pixels[source + byte];
        // A mask pixel that is not black marks a pixel that leaves the background showing.
        const std::size_t maskAt = (static_cast<std::size_t>(y) * maskSize.bmWidth + sourceX) * 4;
        // Without a mask every copied pixel is drawn; testing that first matters, because
        // maskPixels is then empty.
        opaque[target] = !mask || (maskPixels[maskAt] | maskPixels[maskAt + 1] | maskPixels[maskAt + 2]) == 0;
      }
    }
    HBITMAP picture = CreateBitmap(data->cx, data->cy, 1, 32, cut.data());
    if (!picture) return -1;
    data->images.push_back(Image{std::make_unique<OwnedBitmap>(picture), std::move(opaque)});
  }
  return first;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  const ImageListData* data = Find(list);
  return data ? static_cast<int>(data->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  const ImageListData* data = Find(list);
  if (!data || !cx || !cy) return FALSE;
  *cx = data->cx;
  *cy = data->cy;
  return TRUE;
}

// The drawing style is ignored. The lock is held until the copying ends, which keeps the picture
// alive meanwhile.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
  auto& lists = Lists();
  std::lock_guard guard(lists.lock);
  const ImageListData* data = Find(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size()) || !dc) return FALSE;
  const Image& image = data->images[static_cast<std::size_t>(index)];
  HDC source = CreateCompatibleDC(dc);
  if (!source) return FALSE;
  SelectObject(source, image.picture->get());
  // Each row is copied in runs of drawn pixels, so masked parts keep what lies below.
  for (int row = 0; row < data->cy; ++row) {
    int column = 0;
    while (column < data->cx) {
      const std::size_t rowStart = static_cast<std::size_t>(row) * data->cx;
      if (!image.opaque[rowStart + column]) {
        ++column;
        continue;
      }
      int end = column;
      while (end < data->cx && image.opaque[rowStart + end]) ++end;
      // Copies one run of a single row. For the flags 0 1 1 0 1 there are two calls: column 1 with
      // width 2, then column 4 with width 1.
      BitBlt(dc, x + column, y + row, end - column, 1, source, column, row, SRCCOPY);
      column = end;
    }
  }
  DeleteDC(source);
  return TRUE;
}
