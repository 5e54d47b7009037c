/*
 * Draws with GDI-style calls on X drawables and keeps the objects behind the handles. A device
 * context pairs a drawable with an X GC, and the pen, brush, font and clip it holds are turned
 * into GC settings just before a request is sent, so each drawing call sets its own colour. Live
 * contexts sit in one set, which the handle checks consult and which deletion walks to detach an
 * object still in use. Where the text lock and the context lock are both held, the text lock is
 * taken first. Rectangles are half-open, with right and bottom outside, and the rectangle helpers
 * at the end are plain arithmetic.
 */
#include "platform/Gdi.h"

#include "platform/ResourceModule.h"
#include "platform/x11/GdiObjects.h"
#include "platform/x11/XDisplay.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <memory>
#include <set>
#include <vector>

using namespace qen::x11;

namespace {

// Guards membership of the live set, and the walk over it when an object is deleted. Most drawing
// calls hold it only for the handle check and then work on the context without it.
std::mutex& DcLock() {
  static std::mutex lock;
  return lock;
}

// The set does not own its contexts: MakeDc inserts them and FreeDc takes them out and deletes
// them.
std::set<DeviceContext*>& LiveDcs() {
  static std::set<DeviceContext*> live;
  return live;
}

// COLOR_3DFACE, COLOR_3DSHADOW and COLOR_3DHILIGHT have the same values as cases listed here, so
// naming them too would be a duplicate case. An unlisted index gets the button-face grey.
COLORREF SystemColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_3DDKSHADOW:
      return RGB(0, 0, 0);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNFACE:
    case COLOR_3DLIGHT:
    default:
      return RGB(192, 192, 192);
  }
}

// Stock objects live as long as the process; DeleteObject leaves them alone.
template <typename Object, typename... Arguments>
Object* MakeStock(Arguments... arguments) {
  // The flag is set before the pointer is handed out, so DeleteObject cannot meet the object
  // unmarked.
  auto* object = new Object(arguments...);
  object->stock = true;
  return object;
}

// Builds a fresh object on each call; StockObject is what keeps one per index. An index with no
// case gives null.
GdiObject* MakeStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH: return MakeStock<BrushObject>(false, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeStock<BrushObject>(false, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeStock<BrushObject>(false, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeStock<BrushObject>(false, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeStock<BrushObject>(false, RGB(0, 0, 0));
    case NULL_BRUSH: return MakeStock<BrushObject>(true, 0);
    case WHITE_PEN: return MakeStock<PenObject>(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return MakeStock<PenObject>(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return MakeStock<PenObject>(PS_NULL, 0, 0);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      LOGFONTA description{};
      // A positive LOGFONT height is the cell height in pixels, a negative one the character
      // height. At 96 pixels an inch, 8 points are 8 * 96 / 72 = 10.67, hence -11.
      description.lfHeight = index == SYSTEM_FONT ? 16 : -11;
      description.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", "MS Sans Serif");
      // The font goes through the ordinary creation call and is marked as stock afterwards, so a
      // failed creation passes on as null.
      GdiObject* font = ToObject(CreateFontIndirect(&description));
      if (font) font->stock = true;
      return font;
    }
    default:
      return nullptr;
  }
}

// Made without holding any lock: a font takes the text lock, and text drawing asks for the stock font
// while it holds that lock. Two threads that make the same object at once keep the first one.
GdiObject* StockObject(int index) {
  // One slot for each index from 0 to 17. Indexes in the gaps, such as 9, keep a null slot and
  // return null on each call.
  static std::atomic<GdiObject*> objects[DEFAULT_GUI_FONT + 1] = {};
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  // The acquire load pairs with the release in the exchange below, so a thread that sees the
  // pointer also sees the finished object.
  if (GdiObject* known = objects[index].load(std::memory_order_acquire)) return known;
  GdiObject* made = MakeStockObject(index);
  if (!made) return nullptr;
  GdiObject* first = nullptr;
  if (objects[index].compare_exchange_strong(first, made, std::memory_order_acq_rel)) return made;
  // Another thread stored its object first. The failed exchange has put that pointer in first, and
  // this copy was never visible to anyone, so it can be deleted despite its stock flag.
  delete made;
  return first;
}

// Brush handles 1 to 31 are system colour indexes plus one, as window classes give them.
COLORREF BrushColor(HBRUSH brush, bool& hollow) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  hollow = false;
  // A window class that gives COLOR_WINDOW + 1, which is 6, gets SystemColor(5), white. Such a
  // value is not a pointer and must be caught before ToObject.
  if (value > 0 && value < 32) return SystemColor(static_cast<int>(value) - 1);
  auto* object = static_cast<BrushObject*>(ToObject(brush));
  if (!object || object->kind != GdiKind::Brush) {
    // A handle that is no brush counts as hollow, so the fill functions draw nothing with it
    // instead of failing.
    hollow = true;
    return 0;
  }
  hollow = object->hollow;
  return object->color;
}

// The foreground is shared state of the GC: fills, outlines and edges all overwrite it, so it is
// set again before each use.
void SetForeground(DeviceContext& dc, COLORREF color) {
  XSetForeground(Layer().display, dc.gc, PixelOf(color));
}

// Thin pens leave out the last point of a line, as GDI does; wider ones have round ends.
bool PreparePen(DeviceContext& dc) {
  // Loads the selected pen into the GC. False means there is nothing to draw, and callers then
  // skip the outline but still report success. It must run after any fill, since both set the
  // foreground.
  const PenObject* pen = dc.pen;
  if (!pen || pen->style == PS_NULL) return false;
  Display* display = Layer().display;
  SetForeground(dc, pen->color);
  // LineOnOffDash leaves the gaps untouched, so the background colour plays no part in dashed
  // lines.
  const int lineStyle = pen->style == PS_SOLID ? LineSolid : LineOnOffDash;
  // Widths 0 and 1 both become X width 0, the one-pixel thin line.
  if (pen->width <= 1) {
    XSetLineAttributes(display, dc.gc, 0, lineStyle, CapNotLast, JoinMiter);
  } else {
    XSetLineAttributes(display, dc.gc, static_cast<unsigned>(pen->width), lineStyle, CapRound, JoinRound);
  }
  if (lineStyle == LineOnOffDash) {
    static const char dash[] = {18, 6};
    static const char dot[] = {3, 3};
    // The list gives pixels on, then pixels off: a dash is 18 drawn and 6 skipped. Any style other
    // than solid, null or PS_DASH gets the 3 and 3 dots.
    XSetDashes(display, dc.gc, 0, pen->style == PS_DASH ? dash : dot, 2);
  }
  return true;
}

// Copies the context's clip to both places that need it: the GC for shapes and the Xft surface for
// text. The surface is skipped until TextSurface has made it.
void ApplyClip(DeviceContext& dc) {
  Display* display = Layer().display;
  if (!dc.clipped) {
    XSetClipMask(display, dc.gc, None);
    if (dc.draw) XftDrawSetClip(dc.draw, nullptr);
    return;
  }
  // X rectangles hold 16-bit values with unsigned sizes, so an inverted clip is held at size 0
  // rather than wrapping to a huge one. A clip of size 0 lets nothing through.
  XRectangle area{static_cast<short>(dc.clip.left), static_cast<short>(dc.clip.top),
                  static_cast<unsigned short>(std::max<LONG>(0, dc.clip.right - dc.clip.left)),
                  static_cast<unsigned short>(std::max<LONG>(0, dc.clip.bottom - dc.clip.top))};
  XSetClipRectangles(display, dc.gc, 0, 0, &area, 1, Unsorted);
  if (dc.draw) XftDrawSetClipRectangles(dc.draw, 0, 0, &area, 1);
}

// The DC is complete before other threads can see it in the live set.
HDC MakeDc(Drawable drawable, HWND window, bool screen, bool memory, FontObject* font = nullptr) {
  DisplayState& state = Layer();
  auto dc = std::make_unique<DeviceContext>();
  dc->drawable = drawable;
  dc->window = window;
  dc->screen = screen;
  dc->memory = memory;
  XGCValues values{};
  // A screen context draws over the windows on the root, while a window context leaves its child
  // windows alone.
  values.subwindow_mode = screen ? IncludeInferiors : ClipByChildren;
  // Without this, each XCopyArea from BitBlt would send exposure events back to the program.
  values.graphics_exposures = False;
  dc->gc = XCreateGC(state.display, drawable, GCSubwindowMode | GCGraphicsExposures, &values);
  dc->pen = static_cast<PenObject*>(StockObject(BLACK_PEN));
  dc->brush = static_cast<BrushObject*>(StockObject(WHITE_BRUSH));
  // Null is allowed here and stands for the system font, which SelectedFont looks up when it is
  // needed.
  dc->font = font;
  {
    std::lock_guard guard(DcLock());
    LiveDcs().insert(dc.get());
  }
  return reinterpret_cast<HDC>(dc.release());
}

void FreeDc(DeviceContext* dc) {
  {
    // The context leaves the set before anything is freed, so a DeleteObject running in another
    // thread cannot reach a half-destroyed one. This lock is released before the text lock is
    // taken below, which keeps to the text-first order.
    std::lock_guard guard(DcLock());
    LiveDcs().erase(dc);
  }
  Display* display = Layer().display;
  if (dc->draw) {
    std::lock_guard textGuard(TextLock());
    XftDrawDestroy(dc->draw);
  }
  XFreeGC(display, dc->gc);
  // A memory context owns its drawable only while no bitmap is selected. With one selected, the
  // pixmap belongs to the BitmapObject and is freed by that object's destructor.
  if (dc->memory && !dc->bitmap) XFreePixmap(display, dc->drawable);
  delete dc;
}

bool ValidDc(HDC handle) {
  std::lock_guard guard(DcLock());
  // Looks the address up among the live contexts, so a handle that was already released is
  // refused.
  return handle && LiveDcs().count(ToDc(handle)) != 0;
}

void FillArea(DeviceContext& dc, int left, int top, int right, int bottom, COLORREF color) {
  // Besides saving a request, this keeps a negative size from becoming a huge unsigned one in the
  // casts below.
  if (right <= left || bottom <= top) return;
  SetForeground(dc, color);
  XFillRectangle(Layer().display, dc.drawable, dc.gc, left, top, static_cast<unsigned>(right - left),
                 static_cast<unsigned>(bottom - top));
}

// Draws one ring, one pixel thick, inside the rectangle. For 0, 0, 10, 10 the top covers x 0 to 8
// and the left y 0 to 8, while the bottom and right lines run to 9, so the top-right and
// bottom-left corners take the bottomRight colour.
void DrawEdgePair(DeviceContext& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
  Display* display = Layer().display;
  // Resets whatever PreparePen left behind. CapButt draws the last point too, which the end
  // coordinates here count on.
  XSetLineAttributes(display, dc.gc, 0, LineSolid, CapButt, JoinMiter);
  SetForeground(dc, topLeft);
  if (sides & BF_TOP) XDrawLine(display, dc.drawable, dc.gc, r.left, r.top, r.right - 2, r.top);
  if (sides & BF_LEFT) XDrawLine(display, dc.drawable, dc.gc, r.left, r.top, r.left, r.bottom - 2);
  SetForeground(dc, bottomRight);
  if (sides & BF_BOTTOM) XDrawLine(display, dc.drawable, dc.gc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  if (sides & BF_RIGHT) XDrawLine(display, dc.drawable, dc.gc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

// Codes not listed, SRCCOPY among them, copy the source unchanged. BitBlt handles the operations
// that need no source before it gets here.
int RopFunction(DWORD rop) {
  switch (rop) {
    case SRCPAINT: return GXor;
    case SRCAND: return GXand;
    case SRCINVERT: return GXxor;
    default: return GXcopy;
  }
}

}  // namespace

namespace qen::x11 {

BitmapObject::~BitmapObject() {
  // With no open display there is no connection to free the pixmap on, so the destructor does
  // nothing.
  if (DisplayState* state = LayerIfOpen()) XFreePixmap(state->display, pixmap);
}

XftDraw* TextSurface(DeviceContext& dc) {
  DisplayState& state = Layer();
  if (!dc.draw) {
    dc.draw = XftDrawCreate(state.display, dc.drawable, state.visual, state.colormap);
    // A clip set before the first text was drawn reached only the GC, so it is applied again now
    // that the surface exists.
    ApplyClip(dc);
  }
  return dc.draw;
}

FontObject& SelectedFont(DeviceContext& dc) {
  if (dc.font) return *dc.font;
  return *static_cast<FontObject*>(StockObject(SYSTEM_FONT));
}

}  // namespace qen::x11

HDC GetDC(HWND window) {
  DisplayState& state = Layer();
  // Null means the root window, whose context has no window and includes what the child windows
  // show.
  if (!window) return MakeDc(state.root, nullptr, true, false);
  FontObject* font = nullptr;
  bool ours = false;
  {
    std::lock_guard guard(state.lock);
    if (auto record = state.Find(window)) {
      ours = true;
      // The window's font is copied into the context now; a font given to the window later does
      // not change this one.
      if (record->font) font = static_cast<FontObject*>(ToObject(record->font));
    }
  }
  // A window of this process is known to exist; only another program's window costs a round trip.
  XWindowAttributes attributes;
  if (!ours && !XGetWindowAttributes(state.display, ToX(window), &attributes)) return nullptr;
  return MakeDc(ToX(window), window, false, false, font);
}

// Gives the same drawable and origin as GetDC, with no separate frame area.
HDC GetWindowDC(HWND window) { return GetDC(window); }

int ReleaseDC(HWND, HDC dc) {
  // Memory contexts are refused here and go to DeleteDC. The window argument is not looked at.
  if (!ValidDc(dc) || ToDc(dc)->memory) return 0;
  FreeDc(ToDc(dc));
  // What was drawn reaches the screen now, whichever thread drew it, not at the event reader's next look.
  XFlush(Layer().display);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  DisplayState& state = Layer();
  // A memory DC starts with a 1 x 1 bitmap of its own, as on Windows.
  const Pixmap initial = XCreatePixmap(state.display, state.root, 1, 1, static_cast<unsigned>(state.depth));
  // The context passed in plays no part: the pixmap has the display's own depth. MakeDc gets no
  // window, and the memory flag makes FreeDc responsible for the pixmap.
  return MakeDc(initial, nullptr, false, true);
}

BOOL DeleteDC(HDC dc) {
  if (!ValidDc(dc)) return FALSE;
  FreeDc(ToDc(dc));
  return TRUE;
}

// Null for screen and memory contexts as well as for a handle that is not live.
HWND WindowFromDC(HDC dc) { return ValidDc(dc) ? ToDc(dc)->window : nullptr; }

int GetDeviceCaps(HDC, int index) {
  DisplayState& state = Layer();
  switch (index) {
    case HORZRES: return DisplayWidth(state.display, state.screen);
    case VERTRES: return DisplayHeight(state.display, state.screen);
    case HORZSIZE: return DisplayWidthMM(state.display, state.screen);
    case VERTSIZE: return DisplayHeightMM(state.display, state.screen);
    // A depth of 24 is reported as 32, matching the four bytes a pixel that CreateBitmap and
    // GetBitmapBits use.
    case BITSPIXEL: return state.depth == 24 ? 32 : state.depth;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    // Fixed at 96 whatever the millimetre sizes above say, so point-to-pixel sums do not vary with
    // the monitor.
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

BOOL GdiFlush() {
  Display* display = Layer().display;
  // Waiting for the reply can move events off the connection into Xlib's queue. False keeps them
  // there, and the next call wakes the reader for them.
  XSync(display, False);
  WakeReaderIfEventsQueued(display);
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  // The cast to GdiObject* comes before the handle cast, so the handle carries the base-class
  // address whichever kind of object it is. The mask drops the unused top byte of the colour.
  return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(new BrushObject(false, color & 0xFFFFFF)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // A negative width becomes 0, which PreparePen draws as the same thin line as 1.
  return reinterpret_cast<HPEN>(static_cast<GdiObject*>(new PenObject(style, std::max(0, width), color & 0xFFFFFF)));
}

HGDIOBJ GetStockObject(int index) { return reinterpret_cast<HGDIOBJ>(StockObject(index)); }

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  if (!handle || !object) return nullptr;
  // Another thread may be deleting an object and resetting every DC that holds it: select under the same
  // two locks, text first, as DeleteObject and text drawing take them.
  std::lock_guard textGuard(TextLock());
  std::lock_guard guard(DcLock());
  if (LiveDcs().count(ToDc(handle)) == 0) return nullptr;
  DeviceContext& dc = *ToDc(handle);
  GdiObject* selected = ToObject(object);
  GdiObject* previous = nullptr;
  // Each kind has its own slot in the context. The object replaced is returned but not deleted, so
  // the caller can select it back.
  switch (selected->kind) {
    case GdiKind::Pen:
      previous = dc.pen;
      dc.pen = static_cast<PenObject*>(selected);
      break;
    case GdiKind::Brush:
      previous = dc.brush;
      dc.brush = static_cast<BrushObject*>(selected);
      break;
    case GdiKind::Font:
      // SelectedFont turns an unset font into the system font, so the caller gets a real handle to
      // restore.
      previous = &SelectedFont(dc);
      dc.font = static_cast<FontObject*>(selected);
      break;
    case GdiKind::Bitmap: {
      // Window and screen contexts cannot have their drawable swapped.
      if (!dc.memory) return nullptr;
      auto* bitmap = static_cast<BitmapObject*>(selected);
      DisplayState& state = Layer();
      // With no bitmap selected the drawable is the context's own 1 x 1 pixmap, which nothing else
      // would free once it is replaced. In that case the previous bitmap returned is null.
      if (!dc.bitmap) XFreePixmap(state.display, dc.drawable);
      previous = dc.bitmap;
      dc.bitmap = bitmap;
      dc.drawable = bitmap->pixmap;
      // An existing Xft surface stays bound to the old drawable until told otherwise, and text
      // would keep going there.
      if (dc.draw) XftDrawChange(dc.draw, dc.drawable);
      break;
    }
  }
  return reinterpret_cast<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* target = ToObject(object);
  if (!target) return FALSE;
  // Success without freeing anything, so callers may delete stock objects and system colour
  // brushes like their own.
  if (target->stock) return TRUE;
  {
    // A DC that still holds the object falls back to its defaults instead of keeping a dangling one.
    // The text lock comes first, as text drawing takes the two.
    std::lock_guard textGuard(TextLock());
    std::lock_guard guard(DcLock());
    for (DeviceContext* dc : LiveDcs()) {
      if (dc->pen == target) dc->pen = static_cast<PenObject*>(StockObject(BLACK_PEN));
      if (dc->brush == target) dc->brush = static_cast<BrushObject*>(StockObject(WHITE_BRUSH));
      if (dc->font == target) dc->font = nullptr;
      if (dc->bitmap == target) {
        dc->bitmap = nullptr;
        // A new pixmap owned by the context restores the rule that a memory context without a
        // bitmap frees its own drawable.
        dc->drawable = XCreatePixmap(Layer().display, Layer().root, 1, 1, static_cast<unsigned>(Layer().depth));
        if (dc->draw) XftDrawChange(dc->draw, dc->drawable);
      }
    }
  }
  if (target->kind == GdiKind::Font) {
    DisplayState& state = Layer();
    // Window records keep font handles that GetDC would hand to new contexts. They are cleared
    // after the two locks above are released, so the display state's lock is not nested inside
    // them.
    std::lock_guard guard(state.lock);
    for (auto& [id, record] : state.windows) {
      if (record->font == object) record->font = nullptr;
    }
  }
  // Comes last, once neither a live context nor a window record refers to the object.
  delete target;
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* target = ToObject(object);
  if (!target) return 0;
  if (target->kind == GdiKind::Bitmap) {
    // A null buffer asks for the size needed; a buffer that is too small gets 0 and is left
    // untouched. Fonts work the same way, while pens and brushes give 0.
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* bitmap = static_cast<BitmapObject*>(target);
    *static_cast<BITMAP*>(buffer) = BITMAP{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32, nullptr};
    return sizeof(BITMAP);
  }
  if (target->kind == GdiKind::Font) {
    if (!buffer) return sizeof(LOGFONTA);
    if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
    *static_cast<LOGFONTA*>(buffer) = static_cast<FontObject*>(target)->description;
    return sizeof(LOGFONTA);
  }
  return 0;
}

COLORREF GetSysColor(int index) { return SystemColor(index); }

HBRUSH GetSysColorBrush(int index) {
  static std::mutex lock;
  static GdiObject* brushes[32] = {};
  std::lock_guard guard(lock);
  if (index < 0 || index >= 32) return nullptr;
  // Made on first use and kept for good, so repeated calls return the same handle. The stock mark
  // stops DeleteObject from leaving a dangling pointer in this table.
  if (!brushes[index]) brushes[index] = MakeStock<BrushObject>(false, SystemColor(index));
  return reinterpret_cast<HBRUSH>(brushes[index]);
}

int SetBkMode(HDC dc, int mode) {
  // 0 is neither TRANSPARENT nor OPAQUE, so as a return value it marks failure apart from a
  // previous mode.
  if (!ValidDc(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(ToDc(dc)->backgroundMode, mode);
}

int GetBkMode(HDC dc) { return ValidDc(dc) ? ToDc(dc)->backgroundMode : 0; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!ValidDc(dc)) return CLR_INVALID;
  // Masking to 24 bits means a colour stored here can never equal CLR_INVALID when it is returned
  // later.
  return std::exchange(ToDc(dc)->backgroundColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) { return ValidDc(dc) ? ToDc(dc)->backgroundColor : CLR_INVALID; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!ValidDc(dc)) return CLR_INVALID;
  return std::exchange(ToDc(dc)->textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) { return ValidDc(dc) ? ToDc(dc)->textColor : CLR_INVALID; }

// The clip can only shrink here. A clip of 0, 0, 100, 100 met with 50, 50, 200, 200 becomes 50,
// 50, 100, 100. When nothing overlaps, the clip is an empty rectangle and all drawing is cut off,
// rather than the clip being lifted.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  if (!ValidDc(handle)) return ERROR;
  DeviceContext& dc = *ToDc(handle);
  RECT area{left, top, right, bottom};
  if (dc.clipped) {
    RECT both{};
    if (!IntersectRect(&both, &dc.clip, &area)) both = RECT{};
    area = both;
  }
  dc.clip = area;
  // Set before ApplyClip, which reads the flag and would otherwise remove the clip.
  dc.clipped = true;
  ApplyClip(dc);
  return IsRectEmpty(&area) ? NULLREGION : SIMPLEREGION;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  if (!ValidDc(handle) || !rect) return 0;
  bool hollow = false;
  const COLORREF color = BrushColor(brush, hollow);
  // A hollow brush draws nothing, yet the call still returns 1.
  if (!hollow) FillArea(*ToDc(handle), rect->left, rect->top, rect->right, rect->bottom, color);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  if (!ValidDc(handle) || !rect) return 0;
  bool hollow = false;
  const COLORREF color = BrushColor(brush, hollow);
  if (hollow || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  DeviceContext& dc = *ToDc(handle);
  // Four strips one pixel thick, all inside the rectangle: for 0, 0, 10, 5 they are row 0, row 4,
  // column 0 and column 9. The corners are painted twice in the same colour.
  FillArea(dc, rect->left, rect->top, rect->right, rect->top + 1, color);
  FillArea(dc, rect->left, rect->bottom - 1, rect->right, rect->bottom, color);
  FillArea(dc, rect->left, rect->top, rect->left + 1, rect->bottom, color);
  FillArea(dc, rect->right - 1, rect->top, rect->right, rect->bottom, color);
  return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  if (!ValidDc(handle)) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The interior is filled first so that the outline lies on top of it.
  if (dc.brush && !dc.brush->hollow) FillArea(dc, left, top, right, bottom, dc.brush->color);
  if (right - left >= 1 && bottom - top >= 1 && PreparePen(dc)) {
    // X draws one pixel more than the width given, so the size is reduced by one: left 10 and
    // right 20 give width 9, which covers 10 to 19 and leaves the right edge out.
    XDrawRectangle(Layer().display, dc.drawable, dc.gc, left, top, static_cast<unsigned>(right - left - 1),
                   static_cast<unsigned>(bottom - top - 1));
  }
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  if (!ValidDc(handle)) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  // Unlike Rectangle, reversed corners are not swapped: the call succeeds and draws nothing.
  if (right <= left || bottom <= top) return TRUE;
  Display* display = Layer().display;
  const auto width = static_cast<unsigned>(right - left - 1);
  const auto height = static_cast<unsigned>(bottom - top - 1);
  if (dc.brush && !dc.brush->hollow) {
    SetForeground(dc, dc.brush->color);
    // X measures angles in 64ths of a degree, so 360 * 64 is the full turn.
    XFillArc(display, dc.drawable, dc.gc, left, top, width, height, 0, 360 * 64);
  }
  if (PreparePen(dc)) XDrawArc(display, dc.drawable, dc.gc, left, top, width, height, 0, 360 * 64);
  return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  if (!ValidDc(handle)) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  if (previous) *previous = dc.position;
  // The position lives only in the context; nothing is sent to the server until LineTo uses it.
  dc.position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  if (!ValidDc(handle)) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  if (PreparePen(dc)) XDrawLine(Layer().display, dc.drawable, dc.gc, dc.position.x, dc.position.y, x, y);
  // The position moves even with a null pen. A thin pen leaves out the end point, which the next
  // LineTo then draws as its first.
  dc.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  if (!ValidDc(handle) || !points || count < 2) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  // A null pen is not an error. The current position is neither used nor moved by this call.
  if (!PreparePen(dc)) return TRUE;
  std::vector<XPoint> corners;
  corners.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    corners.push_back(XPoint{static_cast<short>(points[i].x), static_cast<short>(points[i].y)});
  }
  XDrawLines(Layer().display, dc.drawable, dc.gc, corners.data(), count, CoordModeOrigin);
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  if (!ValidDc(handle) || !points || count < 2) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  std::vector<XPoint> corners;
  corners.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    corners.push_back(XPoint{static_cast<short>(points[i].x), static_cast<short>(points[i].y)});
  }
  Display* display = Layer().display;
  if (dc.brush && !dc.brush->hollow) {
    SetForeground(dc, dc.brush->color);
    // Complex allows outlines that cross themselves. X closes the filled shape itself, so the
    // first corner is repeated only afterwards, for the outline.
    XFillPolygon(display, dc.drawable, dc.gc, corners.data(), count, Complex, CoordModeOrigin);
  }
  corners.push_back(corners.front());
  if (PreparePen(dc)) XDrawLines(display, dc.drawable, dc.gc, corners.data(), count + 1, CoordModeOrigin);
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  if (!ValidDc(handle)) return CLR_INVALID;
  DeviceContext& dc = *ToDc(handle);
  SetForeground(dc, color);
  XDrawPoint(Layer().display, dc.drawable, dc.gc, x, y);
  // Returns the colour asked for, without reading back what the display stored.
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  if (!ValidDc(handle) || x < 0 || y < 0) return CLR_INVALID;
  DisplayState& state = Layer();
  // Fetches a 1 x 1 image from the server, so each call costs a round trip.
  XImage* image = XGetImage(state.display, ToDc(handle)->drawable, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return CLR_INVALID;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Takes one colour channel out of the pixel and brings it to 8 bits, whatever the visual's
  // layout.
  auto component = [&](unsigned long mask) {
    // An empty mask has no low bit to find, and the loop below would never end.
    if (!mask) return 0UL;
    unsigned long value = pixel & mask;
    while (!(mask & 1UL)) {
      mask >>= 1;
      value >>= 1;
    }
    // Wide channels keep their top 8 bits: 1023 of 10 bits gives 1023 >> 2 = 255. Narrow ones are
    // scaled up: 16 of 5 bits gives 16 * 255 / 31 = 131.
    return mask >= 0xFF ? value >> (__builtin_popcountl(mask) - 8) : value * 255 / mask;
  };
  return RGB(static_cast<BYTE>(component(state.visual->red_mask)),
             static_cast<BYTE>(component(state.visual->green_mask)),
             static_cast<BYTE>(component(state.visual->blue_mask)));
}

BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
  if (!ValidDc(handle) || !rect) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  RECT area = *rect;
  const UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  // The outer ring is drawn first and the inner one a pixel further in. EDGE_RAISED is 5, the
  // raised outer and raised inner bits, so both rings are drawn as raised.
  if (outer) {
    const bool raised = outer == BDR_RAISEDOUTER;
    DrawEdgePair(dc, area, raised ? SystemColor(COLOR_3DLIGHT) : SystemColor(COLOR_BTNSHADOW),
                 raised ? SystemColor(COLOR_3DDKSHADOW) : SystemColor(COLOR_BTNHIGHLIGHT), flags);
    InflateRect(&area, -1, -1);
  }
  if (inner) {
    const bool raised = inner == BDR_RAISEDINNER;
    DrawEdgePair(dc, area, raised ? SystemColor(COLOR_BTNHIGHLIGHT) : SystemColor(COLOR_3DDKSHADOW),
                 raised ? SystemColor(COLOR_BTNSHADOW) : SystemColor(COLOR_3DLIGHT), flags);
    InflateRect(&area, -1, -1);
  }
  // Hands back the area left inside the rings: with EDGE_RAISED, 0, 0, 20, 20 becomes 2, 2, 18,
  // 18.
  if (flags & BF_ADJUST) *rect = area;
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // The limit also keeps byte counts within a signed 32-bit number: 16384 * 16384 * 4 is 2 to the
  // power of 30.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  DisplayState& state = Layer();
  const Pixmap pixmap = XCreatePixmap(state.display, state.root, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), static_cast<unsigned>(state.depth));
  return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(new BitmapObject(pixmap, width, height)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || bitsPerPixel != 32) return nullptr;
  // Checks the size as well, so the arithmetic below only sees positive dimensions within the
  // limit. Without bits, the bitmap is returned with its contents undefined.
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  if (!bitmap || !bits) return bitmap;
  DisplayState& state = Layer();
  XImage* image = XCreateImage(state.display, state.visual, static_cast<unsigned>(state.depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  // Xlib works out bytes_per_line because the call above passed 0. The buffer must come from
  // malloc, since XDestroyImage frees it together with the image.
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  const auto* bytes = static_cast<const BYTE*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are packed without padding: in a bitmap 10 wide, the pixel at x 1, y 2 starts at byte
      // (2 * 10 + 1) * 4 = 84.
      const BYTE* pixel = bytes + (static_cast<std::size_t>(y) * width + x) * 4;
      XPutPixel(image, x, y, PixelOf(RGB(pixel[2], pixel[1], pixel[0])));
    }
  }
  GC gc = XCreateGC(state.display, static_cast<BitmapObject*>(ToObject(bitmap))->pixmap, 0, nullptr);
  XPutImage(state.display, static_cast<BitmapObject*>(ToObject(bitmap))->pixmap, gc, image, 0, 0, 0, 0,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(state.display, gc);
  XDestroyImage(image);
  return bitmap;
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  // Resources are found by number only, as MAKEINTRESOURCE packs them into the pointer. Zero or
  // anything above 16 bits, such as a real string, gives null.
  if (id == 0 || id > 0xFFFF) return nullptr;
  const ModuleBitmap* bitmap = LoadModuleBitmap(module, static_cast<UINT>(id));
  // CreateBitmap reads width * height pixels without knowing the buffer's length, so a count that
  // does not match is turned away here.
  if (!bitmap || bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height) return nullptr;
  // 0x00RRGGBB words lie in memory as blue, green, red, unused: the layout CreateBitmap takes.
  return CreateBitmap(static_cast<int>(bitmap->width), static_cast<int>(bitmap->height), 1, 32, bitmap->pixels.data());
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto* object = static_cast<BitmapObject*>(ToObject(bitmap));
  if (!object || object->kind != GdiKind::Bitmap || !bits) return 0;
  DisplayState& state = Layer();
  XImage* image = XGetImage(state.display, object->pixmap, 0, 0, static_cast<unsigned>(object->width),
                            static_cast<unsigned>(object->height), AllPlanes, ZPixmap);
  if (!image) return 0;
  auto* out = static_cast<BYTE*>(bits);
  // Only whole rows are copied: a bitmap 10 wide needs 40 bytes a row, so a buffer of 100 bytes
  // gets 2 rows and the result is 80.
  const LONG rows = std::min<LONG>(object->height, size / std::max(1, object->width * 4));
  for (LONG y = 0; y < rows; ++y) {
    for (int x = 0; x < object->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, static_cast<int>(y));
      BYTE* target = out + (static_cast<std::size_t>(y) * object->width + x) * 4;
      target[0] = static_cast<BYTE>(pixel & 0xFF);
      target[1] = static_cast<BYTE>((pixel >> 8) & 0xFF);
      target[2] = static_cast<BYTE>((pixel >> 16) & 0xFF);
      target[3] = 0;
    }
  }
  XDestroyImage(image);
  return rows * object->width * 4;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  if (!ValidDc(target) || width <= 0 || height <= 0) return FALSE;
  DeviceContext& dc = *ToDc(target);
  Display* display = Layer().display;
  // These operations need no source, so they finish before the source handle is checked and the
  // caller may pass null for it.
  switch (rop) {
    case BLACKNESS:
      FillArea(dc, x, y, x + width, y + height, 0);
      return TRUE;
    case WHITENESS:
      FillArea(dc, x, y, x + width, y + height, RGB(255, 255, 255));
      return TRUE;
    case PATCOPY:
      if (dc.brush && !dc.brush->hollow) FillArea(dc, x, y, x + width, y + height, dc.brush->color);
      return TRUE;
    case DSTINVERT:
      XSetFunction(display, dc.gc, GXinvert);
      XFillRectangle(display, dc.drawable, dc.gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
      // The GC is shared with every other drawing call on this context, so the function goes back
      // to plain copy at once.
      XSetFunction(display, dc.gc, GXcopy);
      return TRUE;
    default:
      break;
  }
  if (!ValidDc(source)) return FALSE;
  const DeviceContext& from = *ToDc(source);
  XSetFunction(display, dc.gc, RopFunction(rop));
  // Copying from the screen takes what the windows on it show.
  if (from.screen) XSetSubwindowMode(display, dc.gc, IncludeInferiors);
  XCopyArea(display, from.drawable, dc.drawable, dc.gc, sourceX, sourceY, static_cast<unsigned>(width),
            static_cast<unsigned>(height), x, y);
  // Restores the mode MakeDc chose. A screen target already includes its child windows and keeps
  // that setting.
  if (from.screen && !dc.screen) XSetSubwindowMode(display, dc.gc, ClipByChildren);
  XSetFunction(display, dc.gc, GXcopy);
  return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* target, const RECT* source) {
  if (!target || !source) return FALSE;
  *target = *source;
  return TRUE;
}

// A null or reversed rectangle counts as empty, as does one of zero width or height.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(const RECT* first, const RECT* second) {
  return first && second && first->left == second->left && first->top == second->top &&
         first->right == second->right && first->bottom == second->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  // Left and top are inside, right and bottom are not: with left 0 and right 10, x 9 is in and x
  // 10 is out.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

// Negative amounts shrink the rectangle, as DrawEdge does with -1. Shrinking too far leaves it
// reversed, which IsRectEmpty reports as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

BOOL IntersectRect(RECT* result, const RECT* first, const RECT* second) {
  if (!result || !first || !second) return FALSE;
  // Worked out in a local first, so result may be the same rectangle as either input. Rectangles
  // that only touch at an edge have an empty overlap.
  const RECT both{std::max(first->left, second->left), std::max(first->top, second->top),
                  std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
  if (IsRectEmpty(&both)) {
    *result = RECT{};
    return FALSE;
  }
  *result = both;
  return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* first, const RECT* second) {
  if (!result || !first || !second) return FALSE;
  // An empty rectangle adds nothing, so its coordinates must not stretch the result towards them.
  if (IsRectEmpty(first)) {
    *result = IsRectEmpty(second) ? RECT{} : *second;
  } else if (IsRectEmpty(second)) {
    *result = *first;
  } else {
    *result = RECT{std::min(first->left, second->left), std::min(first->top, second->top),
                   std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
  }
  return !IsRectEmpty(result);
}

BOOL SubtractRect(RECT* result, const RECT* first, const RECT* second) {
  if (!result || !first || !second) return FALSE;
  RECT rest = *first;
  RECT both{};
  if (IntersectRect(&both, first, second)) {
    // The remainder is a rectangle only if the overlap spans the full width or the full height and
    // touches one end.
    const bool fullWidth = both.left == first->left && both.right == first->right;
    const bool fullHeight = both.top == first->top && both.bottom == first->bottom;
    if (fullWidth && fullHeight) {
      *result = RECT{};
      return FALSE;
    }
    // Taking 0, 0, 100, 30 from 0, 0, 100, 100 leaves 0, 30, 100, 100. An overlap in a corner or
    // the middle, or a band across the centre, matches no case and leaves first whole.
    if (fullWidth && both.top == first->top) rest.top = both.bottom;
    else if (fullWidth && both.bottom == first->bottom) rest.bottom = both.top;
    else if (fullHeight && both.left == first->left) rest.left = both.right;
    else if (fullHeight && both.right == first->right) rest.right = both.left;
  }
  *result = rest;
  return TRUE;
}
