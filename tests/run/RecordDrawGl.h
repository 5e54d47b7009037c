#pragma once
// What the run-data records hand to OpenGL, caught by the test program's own definitions of the few
// GL calls they make (RecordDraw_test.cpp): strips with their line states, markers with their colour.
// No context is needed; translations are applied, so the points are those a view would show.

#include <GL/gl.h>

#include <string>
#include <vector>

struct GlPoint {
  double x = 0, y = 0, z = 0;
};

struct GlStrip {
  GLenum mode = 0;
  GlPoint colour;
  float width = 0;
  bool smooth = false;
  bool stipple = false;
  GLint stippleFactor = 0;
  GLushort stipplePattern = 0;
  std::vector<GlPoint> points;
};

struct GlMarker {
  GlPoint at;
  GlPoint colour;
  GLsizei width = 0, height = 0;
  float originX = 0, originY = 0;
};

struct GlRecording {
  std::vector<GlStrip> strips;
  std::vector<GlMarker> markers;
  // Push and pop left unbalanced, or a vertex outside begin and end.
  std::vector<std::string> faults;
};

// Starts a new recording and returns it; the recording lives until the next Start.
GlRecording& StartGlRecording();
