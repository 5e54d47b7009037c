/*
 * Maps the Windows pixel-format and wgl calls onto GLX. A caller chooses a format number, sets it
 * on a window, creates a context for that window and makes it current before drawing. The chosen
 * number lives in the window's record under the layer's lock, and wglCreateContext reads it back
 * from there to find the GLX configuration. The current context and DC are remembered per thread,
 * as GLX itself does, and wglUseFontBitmaps checks them before it makes GL calls.
 */
#include "platform/OpenGL.h"

#include "platform/x11/GdiObjects.h"
#include "platform/x11/XDisplay.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

using namespace qen::x11;

namespace {

// An HGLRC is a pointer to one of these, allocated by wglCreateContext and freed by
// wglDeleteContext.
struct GlContext {
  GLXContext context;
};

thread_local HGLRC currentContext = nullptr;
thread_local HDC currentDc = nullptr;

// An attribute that GLX does not report reads as 0.
int Attribute(GLXFBConfig config, int name) {
  int value = 0;
  glXGetFBConfigAttrib(Layer().display, config, name, &value);
  return value;
}

// GLX configurations that draw RGBA into windows of the layer's visual; their order numbers the formats.
const std::vector<GLXFBConfig>& Formats() {
  // Built once and not changed afterwards, so a format number handed out earlier keeps naming the
  // same configuration on any thread.
  static std::once_flag once;
  static std::vector<GLXFBConfig> formats;
  std::call_once(once, [] {
    DisplayState& state = Layer();
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(state.display, state.screen, &count);
    const auto visualId = static_cast<int>(XVisualIDFromVisual(state.visual));
    for (int i = 0; i < count; ++i) {
      if (Attribute(configs[i], GLX_VISUAL_ID) == visualId && (Attribute(configs[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT) &&
          (Attribute(configs[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT)) {
        formats.push_back(configs[i]);
      }
    }
    // Frees only the array; the configuration handles copied into formats stay valid.
    if (configs) XFree(configs);
  });
  return formats;
}

// Format numbers start at 1, so with 12 formats 1 to 12 map to indices 0 to 11. Anything else, 0
// included, gives null, which callers treat as no format.
GLXFBConfig FormatConfig(int format) {
  const auto& formats = Formats();
  return format >= 1 && format <= static_cast<int>(formats.size()) ? formats[static_cast<std::size_t>(format - 1)] : nullptr;
}

// 0 means that the DC has no window, that the layer has no record of the window, or that no format
// has been set yet.
int WindowFormat(HDC dc) {
  if (!dc || !ToDc(dc)->window) return 0;
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(ToDc(dc)->window);
  return record ? record->pixelFormat : 0;
}

}  // namespace

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted) {
  if (!dc || !wanted) return 0;
  const auto& formats = Formats();
  const bool doubleBuffer = wanted->dwFlags & PFD_DOUBLEBUFFER;
  int best = 0;
  int bestScore = -1;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    int score = 0;
    // Matching the buffering outweighs the rest, as depth adds at most 100 and stencil at most 10.
    // For a request of 24 depth and 8 stencil bits, an exact match scores 1000 + 100 + 9 = 1109,
    // while 32 depth bits earn 99 instead of 100.
    if ((Attribute(formats[i], GLX_DOUBLEBUFFER) != 0) == doubleBuffer) score += 1000;
    const int depth = Attribute(formats[i], GLX_DEPTH_SIZE);
    if (depth >= wanted->cDepthBits) score += 100 - (depth - wanted->cDepthBits) / 8;
    const int stencil = Attribute(formats[i], GLX_STENCIL_SIZE);
    if (stencil >= wanted->cStencilBits) score += 10 - stencil / 8;
    // Strictly greater, so the earlier of two equal formats wins. Starting from -1 lets even a
    // format that scores 0 be taken, so 0 is returned only for an empty list.
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i) + 1;
    }
  }
  return best;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  if (!dc || !ToDc(dc)->window || !FormatConfig(format)) return FALSE;
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(ToDc(dc)->window);
  if (!record) return FALSE;
  if (record->pixelFormat != 0 && record->pixelFormat != format) return FALSE;
  record->pixelFormat = format;
  return TRUE;
}

int GetPixelFormat(HDC dc) { return WindowFormat(dc); }

int DescribePixelFormat(HDC, int format, UINT size, PIXELFORMATDESCRIPTOR* description) {
  const int count = static_cast<int>(Formats().size());
  GLXFBConfig config = FormatConfig(format);
  // A valid format returns the number of formats even without a usable description to fill, so
  // passing format 1 and a null description just gets the count.
  if (!config || !description || size < sizeof(PIXELFORMATDESCRIPTOR)) return config ? count : 0;
  *description = PIXELFORMATDESCRIPTOR{};
  description->nSize = sizeof(PIXELFORMATDESCRIPTOR);
  description->nVersion = 1;
  description->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (Attribute(config, GLX_DOUBLEBUFFER) ? PFD_DOUBLEBUFFER : 0);
  description->iPixelType = PFD_TYPE_RGBA;
  description->cColorBits = static_cast<BYTE>(Attribute(config, GLX_BUFFER_SIZE));
  description->cRedBits = static_cast<BYTE>(Attribute(config, GLX_RED_SIZE));
  description->cGreenBits = static_cast<BYTE>(Attribute(config, GLX_GREEN_SIZE));
  description->cBlueBits = static_cast<BYTE>(Attribute(config, GLX_BLUE_SIZE));
  description->cAlphaBits = static_cast<BYTE>(Attribute(config, GLX_ALPHA_SIZE));
  description->cAccumBits = static_cast<BYTE>(Attribute(config, GLX_ACCUM_RED_SIZE) * 4);
  description->cDepthBits = static_cast<BYTE>(Attribute(config, GLX_DEPTH_SIZE));
  description->cStencilBits = static_cast<BYTE>(Attribute(config, GLX_STENCIL_SIZE));
  return count;
}

BOOL SwapBuffers(HDC dc) {
  if (!dc || !ToDc(dc)->window) return FALSE;
  glXSwapBuffers(Layer().display, ToDc(dc)->drawable);
  return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
  // A window without a format yields 0 here and so no configuration: SetPixelFormat has to come
  // first.
  GLXFBConfig config = FormatConfig(WindowFormat(dc));
  if (!config) return nullptr;
  // No share context is passed, so display lists made in one context are not visible in another.
  GLXContext context = glXCreateNewContext(Layer().display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!context) return nullptr;
  return reinterpret_cast<HGLRC>(new GlContext{context});
}

BOOL wglDeleteContext(HGLRC context) {
  if (!context) return FALSE;
  // Released first, so that this thread's currentContext does not go on pointing at the deleted
  // GlContext.
  if (context == currentContext) wglMakeCurrent(nullptr, nullptr);
  auto* owned = reinterpret_cast<GlContext*>(context);
  glXDestroyContext(Layer().display, owned->context);
  delete owned;
  return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
  DisplayState& state = Layer();
  if (!context) {
    glXMakeCurrent(state.display, None, nullptr);
    currentContext = nullptr;
    currentDc = nullptr;
    return TRUE;
  }
  if (!dc || !ToDc(dc)->window) return FALSE;
  // On failure the recorded context and DC stay as they were.
  if (!glXMakeCurrent(state.display, ToDc(dc)->drawable, reinterpret_cast<GlContext*>(context)->context)) return FALSE;
  currentContext = context;
  currentDc = dc;
  return TRUE;
}

HGLRC wglGetCurrentContext() { return currentContext; }

HDC wglGetCurrentDC() { return currentDc; }

BOOL wglUseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase) {
  if (!dc || !currentContext || count > 65536) return FALSE;
  std::lock_guard guard(TextLock());
  FontObject& font = SelectedFont(*ToDc(dc));
  FT_Face face = XftLockFace(font.font);
  if (!face) return FALSE;
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // The rows built below are packed to whole bytes, whereas GL's default expects each row to start
  // on a 4-byte boundary. The caller's setting is put back after the loop.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<GLubyte> rows;
  for (DWORD i = 0; i < count; ++i) {
    const FcChar32 code = GlyphCode(font.font, static_cast<FcChar32>(first + i));
    glNewList(listBase + i, GL_COMPILE);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      const auto width = static_cast<int>(bitmap.width);
      const auto height = static_cast<int>(bitmap.rows);
      // Rounds up to whole bytes: a glyph 9 pixels wide takes (9 + 7) / 8 = 2 bytes per row.
      const int rowBytes = (width + 7) / 8;
      // Filled with zeros, so a bitmap that is not one bit per pixel draws nothing but still
      // advances.
      rows.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
      // FreeType gives rows from the top, glBitmap takes them from the bottom.
      for (int y = 0; y < height && bitmap.pixel_mode == FT_PIXEL_MODE_MONO; ++y) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(source, source + rowBytes, rows.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * rowBytes);
      }
      // The origin places the baseline: 10 rows with bitmap_top 8 give 2, leaving two rows below
      // it. The advance is in 64ths of a pixel, so 448 moves the raster position by 7. GL copies
      // the pixels while compiling the list, so rows can be reused for the next glyph.
      glBitmap(width, height, static_cast<GLfloat>(-glyph->bitmap_left), static_cast<GLfloat>(height - glyph->bitmap_top),
               static_cast<GLfloat>(glyph->advance.x) / 64.0f, 0.0f, rows.empty() ? nullptr : rows.data());
    } else {
      // A glyph that fails to load still gets a list, which draws nothing and leaves the raster
      // position alone.
      glBitmap(0, 0, 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    }
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  XftUnlockFace(font.font);
  return TRUE;
}
