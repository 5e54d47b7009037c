#pragma once
// The objects behind GDI handles. Private to platform/.

#include "platform/Font.h"
#include "platform/Gdi.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <mutex>
#include <string>

namespace qen::x11 {

enum class GdiKind { Pen, Brush, Font, Bitmap };

struct GdiObject {
  explicit GdiObject(GdiKind objectKind) : kind(objectKind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  const GdiKind kind;
  bool stock = false;
};

struct PenObject : GdiObject {
  PenObject(int penStyle, int penWidth, COLORREF penColor)
      : GdiObject(GdiKind::Pen), style(penStyle), width(penWidth), color(penColor) {}
  int style;
  int width;
  COLORREF color;
};

struct BrushObject : GdiObject {
  BrushObject(bool isHollow, COLORREF brushColor) : GdiObject(GdiKind::Brush), hollow(isHollow), color(brushColor) {}
  bool hollow;
  COLORREF color;
};

struct BitmapObject : GdiObject {
  BitmapObject(Pixmap bitmapPixmap, int bitmapWidth, int bitmapHeight)
      : GdiObject(GdiKind::Bitmap), pixmap(bitmapPixmap), width(bitmapWidth), height(bitmapHeight) {}
  ~BitmapObject() override;
  Pixmap pixmap;
  int width;
  int height;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  ~FontObject() override;
  LOGFONTA description{};
  XftFont* font = nullptr;
  int ascent = 0;
  int descent = 0;
  int emPixels = 0;
  int averageWidth = 0;
  int maximumWidth = 0;
};

struct DeviceContext {
  Drawable drawable = 0;
  HWND window = nullptr;  // window DCs
  bool screen = false;
  bool memory = false;
  GC gc = nullptr;
  XftDraw* draw = nullptr;
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;
  COLORREF textColor = 0;
  COLORREF backgroundColor = 0xFFFFFF;
  int backgroundMode = OPAQUE;
  UINT textAlign = 0;
  POINT position{};
  bool clipped = false;
  RECT clip{};
};

inline DeviceContext* ToDc(HDC dc) { return reinterpret_cast<DeviceContext*>(dc); }
inline GdiObject* ToObject(HGDIOBJ object) { return reinterpret_cast<GdiObject*>(object); }

// The DC's Xft drawing surface with its clip applied; created on first use.
XftDraw* TextSurface(DeviceContext& dc);
// The DC's selected font, else the layer's default font.
FontObject& SelectedFont(DeviceContext& dc);
// Serialises Xft and FreeType, which keep caches without locks of their own.
std::recursive_mutex& TextLock();
// The character code to look up in the font: symbol fonts keep their glyphs at 0xF000 + code.
FcChar32 GlyphCode(XftFont* font, FcChar32 code);

}  // namespace qen::x11
