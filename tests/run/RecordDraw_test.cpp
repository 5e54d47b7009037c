/*
 * Checks what run records draw without a GL context: the gl functions defined here keep a small GL
 * state and append strips, markers and faults to a recording. A test starts a recording, places a
 * Pen, draws records with it and compares the recorded vertices, the pen, the extents and the
 * offset with points worked out by hand. All the gl functions share one static state, so
 * StartGlRecording has to run before each case that counts strips or markers from zero. The
 * machine tests also write to the objects behind GetSysStat and CurrentProgramDoc, from which the
 * drawing takes the reference position and the fixture offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "board/OffsetTable.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "geometry/GeoPosition.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "tests/run/RecordDrawGl.h"

// The GL calls of the records, recorded instead of drawn.
namespace {

struct GlState {
  GlRecording recording;
  GlPoint colour;
  // Width, smoothing and stippling start at OpenGL's own initial values, so a record that relies
  // on them gets the same line here as in a fresh context.
  float width = 1;
  bool smooth = false;
  bool stipple = false;
  GLint stippleFactor = 1;
  GLushort stipplePattern = 0xFFFF;
  // This is the matrix stack reduced to translations. The bottom entry is there from the start and
  // glPopMatrix never removes it, so back() is valid at any time.
  std::vector<GlPoint> translations{GlPoint{}};
  bool inStrip = false;
  GlPoint raster;
};

// The function-local static gives the gl functions, which can take no extra argument, one common
// state. It stays at the same address for the whole run.
GlState& Gl() {
  static GlState state;
  return state;
}

GlPoint Translated(double x, double y, double z) {
  const GlPoint& t = Gl().translations.back();
  return {x + t.x, y + t.y, z + t.z};
}

// Capabilities other than line smoothing and line stippling are ignored, so a record may switch
// them without any trace in the recording.
void SetCapability(GLenum cap, bool on) {
  if (cap == GL_LINE_SMOOTH) Gl().smooth = on;
  if (cap == GL_LINE_STIPPLE) Gl().stipple = on;
}

}  // namespace

GlRecording& StartGlRecording() {
  // Assigning a fresh state clears the strips, markers and faults and also resets colour, stipple
  // and matrix stack, so nothing carries over from the case before. The state is overwritten in
  // place, so every call returns a reference to the same recording and empties what an earlier
  // reference shows.
  Gl() = GlState{};
  return Gl().recording;
}

// These definitions have the library's names and sit outside the unnamed namespace, so that the
// calls in the records link to them. The colour is kept as passed, without clamping to 1, which
// lets IsRapid and IsFeed look for components such as 1.5.
void glColor3d(GLdouble red, GLdouble green, GLdouble blue) { Gl().colour = {red, green, blue}; }
void glLineWidth(GLfloat width) { Gl().width = width; }
void glEnable(GLenum cap) { SetCapability(cap, true); }
void glDisable(GLenum cap) { SetCapability(cap, false); }
void glLineStipple(GLint factor, GLushort pattern) {
  Gl().stippleFactor = factor;
  Gl().stipplePattern = pattern;
}
void glBegin(GLenum mode) {
  GlState& gl = Gl();
  if (gl.inStrip) gl.recording.faults.push_back("begin inside begin");
  gl.inStrip = true;
  // The strip copies the line state at the moment of glBegin. A change of colour or stipple after
  // that shows only in the next strip.
  gl.recording.strips.push_back(
      {mode, gl.colour, gl.width, gl.smooth, gl.stipple, gl.stippleFactor, gl.stipplePattern, {}});
}
void glEnd() {
  if (!Gl().inStrip) Gl().recording.faults.push_back("end without begin");
  Gl().inStrip = false;
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  GlState& gl = Gl();
  if (!gl.inStrip) {
    gl.recording.faults.push_back("vertex outside a strip");
    // Returning here keeps a stray vertex out of the previous strip, and avoids calling back() on
    // an empty list when there has been no glBegin yet.
    return;
  }
  gl.recording.strips.back().points.push_back(Translated(x, y, z));
}
void glPushMatrix() { Gl().translations.push_back(Gl().translations.back()); }
void glPopMatrix() {
  // With a single entry left there is no matching push. The entry stays, because Translated and
  // glPushMatrix read back() without a check.
  if (Gl().translations.size() < 2) {
    Gl().recording.faults.push_back("pop without push");
    return;
  }
  Gl().translations.pop_back();
}
// Translations add up on the top entry: (1, 2, 3) followed by (10, 0, 0) moves later vertices by
// (11, 2, 3). Entries below are untouched, so glPopMatrix brings the earlier shift back.
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  GlPoint& t = Gl().translations.back();
  t = {t.x + x, t.y + y, t.z + z};
}
// The translation is applied now rather than in glBitmap, so a glPopMatrix between the two calls
// does not move the marker.
void glRasterPos3d(GLdouble x, GLdouble y, GLdouble z) { Gl().raster = Translated(x, y, z); }
// The two unnamed floats, which in OpenGL advance the raster position, are ignored, so two bitmaps
// after one glRasterPos3d are recorded at the same point. The bitmap's pixels are not recorded
// either; a marker is known by its size, origin and colour.
void glBitmap(GLsizei width, GLsizei height, GLfloat originX, GLfloat originY, GLfloat, GLfloat, const GLubyte*) {
  Gl().recording.markers.push_back({Gl().raster, Gl().colour, width, height, originX, originY});
}

namespace {

std::string Describe(const GlPoint& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

void ExpectPoint(const GlPoint& actual, const GlPoint& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what << ": " << Describe(actual);
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what << ": " << Describe(actual);
  EXPECT_NEAR(actual.z, expected.z, 1e-6) << what << ": " << Describe(actual);
}

void ExpectPosition(const CGeoPosition& actual, const GlPoint& expected, const std::string& what) {
  ExpectPoint({actual.x, actual.y, actual.z}, expected, what);
}

void ExpectPoints(const std::vector<GlPoint>& actual, const std::vector<GlPoint>& expected, const std::string& what) {
  // ASSERT_EQ returns from this helper alone, before the loop could index past a shorter list. The
  // calling test carries on with its next statement.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    ExpectPoint(actual[i], expected[i], what + " vertex " + std::to_string(i));
  }
}

// Exact comparison works because the gl functions store their arguments without arithmetic. A
// strip with any other style is neither rapid nor feed, which is why tests of both kinds check
// IsRapid and IsFeed separately.
bool IsRapid(const GlStrip& strip) {
  return strip.stipple && strip.stippleFactor == 1 && strip.stipplePattern == 0x8888 && strip.colour.x == 1.5 &&
         strip.colour.y == 0 && strip.colour.z == 0 && strip.width == 1 && !strip.smooth;
}

// Factor and pattern are left out because they have no effect while stippling is off; after a
// rapid line they may still hold the rapid values.
bool IsFeed(const GlStrip& strip) {
  return !strip.stipple && strip.colour.x == 0 && strip.colour.y == 0.625 && strip.colour.z == 1.1 &&
         strip.width == 1 && !strip.smooth;
}

// An X marker in yellow.
bool IsPointMarker(const GlMarker& marker) {
  return marker.width == 8 && marker.height == 8 && marker.originX == 3.5f && marker.originY == 3.5f &&
         marker.colour.x == 1.1 && marker.colour.y == 1.1 && marker.colour.z == 0;
}

// The pen, the extents and the offset that a record draws with.
struct Pen {
  CGeoPosition current;
  CGeoPosition maxCorner;
  CGeoPosition minCorner;
  CGeoPosition offset;

  // The start is a point in drawn coordinates and is not shifted by the offset; only the targets
  // in the records are. Both corners begin at the start, so the extents after a draw include the
  // place the pen came from.
  Pen(GlPoint start, GlPoint shift = {}) {
    current.SetXYZ(start.x, start.y, start.z);
    maxCorner = current;
    minCorner = current;
    offset.SetXYZ(shift.x, shift.y, shift.z);
  }
  int Draw(const CRunDataRecord& record) { return record.Draw(nullptr, current, maxCorner, minCorner, offset); }
};

class RecordDraw : public ::testing::Test {
 protected:
  void SetUp() override { recording = &StartGlRecording(); }
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  void TearDown() override { EXPECT_TRUE(recording->faults.empty()) << recording->faults.front(); }

  GlRecording* recording = nullptr;
};

// The rapid move goes across first when it goes down and up first when it goes up.
TEST_F(RecordDraw, RapidMoveGoesAcrossAtTheHigherLevel) {
  // In the "down" case the pen crosses to (5, 6) at height 10 and then sinks to -2; in the "up"
  // case it rises from -2 to 10 before crossing. A level move needs no corner and has two
  // vertices, and a move in place still draws two equal ones and its marker.
  struct Case {
    const char* name;
    GlPoint start;
    GlPoint target;
    std::vector<GlPoint> strip;
  };
  const Case cases[] = {
      {"down", {0, 0, 10}, {5, 6, -2}, {{0, 0, 10}, {5, 6, 10}, {5, 6, -2}}},
      {"up", {5, 6, -2}, {0, 0, 10}, {{5, 6, -2}, {5, 6, 10}, {0, 0, 10}}},
      {"level", {1, 2, 3}, {4, 5, 3}, {{1, 2, 3}, {4, 5, 3}}},
      {"in place", {1, 2, 3}, {1, 2, 3}, {{1, 2, 3}, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty recording, since the counts below expect exactly one strip and one
    // marker.
    recording = &StartGlRecording();
    Pen pen(c.start);
    EXPECT_EQ(pen.Draw(CRDG00(c.target.x, c.target.y, c.target.z)), 0) << c.name;
    ASSERT_EQ(recording->strips.size(), 1u) << c.name;
    EXPECT_EQ(recording->strips[0].mode, static_cast<GLenum>(GL_LINE_STRIP)) << c.name;
    EXPECT_TRUE(IsRapid(recording->strips[0])) << c.name;
    ExpectPoints(recording->strips[0].points, c.strip, c.name);
    ASSERT_EQ(recording->markers.size(), 1u) << c.name;
    EXPECT_TRUE(IsPointMarker(recording->markers[0])) << c.name;
    ExpectPoint(recording->markers[0].at, c.target, c.name);
    ExpectPosition(pen.current, c.target, c.name);
    ExpectPosition(pen.maxCorner, {std::max(c.start.x, c.target.x), std::max(c.start.y, c.target.y),
                                   std::max(c.start.z, c.target.z)}, c.name);
    ExpectPosition(pen.minCorner, {std::min(c.start.x, c.target.x), std::min(c.start.y, c.target.y),
                                   std::min(c.start.z, c.target.z)}, c.name);
  }
}

// The stipple of a rapid line does not leak into the next feed line.
TEST_F(RecordDraw, FeedLineAfterRapidIsSolid) {
  // The offset is added to targets only: the rapid move goes from (0, 0, 0) to (10+1, 0+2, 0+3) =
  // (11, 2, 3), and the feed line ends at (10+1, 10+2, -1+3) = (11, 12, 2). The minimum therefore
  // stays at the unshifted start.
  Pen pen({0, 0, 0}, {1, 2, 3});
  pen.Draw(CRDG00(10, 0, 0));
  pen.Draw(CRDG01(10, 10, -1));
  ASSERT_EQ(recording->strips.size(), 2u);
  EXPECT_TRUE(IsFeed(recording->strips[1]));
  ExpectPoints(recording->strips[1].points, {{11, 2, 3}, {11, 12, 2}}, "feed line with offset");
  ExpectPosition(pen.current, {11, 12, 2}, "pen");
  ExpectPosition(pen.maxCorner, {11, 12, 3}, "max");
  ExpectPosition(pen.minCorner, {0, 0, 0}, "min");
  EXPECT_EQ(recording->markers.size(), 1u) << "a feed move draws no marker";
}

// The sense of an arc: the middle of a clockwise quarter from +X to -Y lies below the X axis.
TEST_F(RecordDraw, ArcsTurnTheirWayAndBoundWhatTheyDraw) {
  struct Case {
    const char* name;
    bool clockwise;
    GlPoint end;
    double middleY;  // sign of the y of the strip's middle vertex
    GlPoint maxCorner;
    GlPoint minCorner;
  };
  // Quarter circles of radius 10 about the origin from (10, 0, 0).
  const Case cases[] = {
      {"G02 to -Y", true, {0, -10, 0}, -1, {10, 0, 0}, {0, -10, 0}},
      {"G03 to +Y", false, {0, 10, 0}, 1, {10, 10, 0}, {0, 0, 0}},
      {"G02 to +Y the long way", true, {0, 10, 0}, -1, {10, 10, 0}, {-10, -10, 0}},
  };
  for (const Case& c : cases) {
    recording = &StartGlRecording();
    Pen pen({10, 0, 0});
    if (c.clockwise) {
      pen.Draw(CRDG02(c.end.x, c.end.y, c.end.z, 0, 0, 0));
    } else {
      pen.Draw(CRDG03(c.end.x, c.end.y, c.end.z, 0, 0, 0));
    }
    ASSERT_EQ(recording->strips.size(), 1u) << c.name;
    const GlStrip& strip = recording->strips[0];
    EXPECT_TRUE(IsFeed(strip)) << c.name;
    ASSERT_GE(strip.points.size(), 3u) << c.name;
    ExpectPoint(strip.points.front(), {10, 0, 0}, c.name);
    ExpectPoint(strip.points.back(), c.end, c.name);
    for (const GlPoint& p : strip.points) EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-6) << c.name;
    // The product is positive when the middle vertex lies on the expected side. The long clockwise
    // arc covers 270 degrees, so its middle is near -135 degrees, where y is about -7; an arc
    // turned the wrong way would pass through +45 degrees and give a positive y.
    EXPECT_GT(strip.points[strip.points.size() / 2].y * c.middleY, 0) << c.name;
    ExpectPosition(pen.current, c.end, c.name);
    // The extents come from the drawn vertices, which reach the quadrant points where the strip has them.
    EXPECT_NEAR(pen.maxCorner.x, c.maxCorner.x, 0.2) << c.name;
    // The vertices may straddle a quadrant point. At radius 10 the tolerance of 0.2 allows the
    // nearest vertex to be about 11 degrees away, since 10 * (1 - cos 11°) is about 0.18.
    EXPECT_NEAR(pen.maxCorner.y, c.maxCorner.y, 0.2) << c.name;
    EXPECT_NEAR(pen.minCorner.x, c.minCorner.x, 0.2) << c.name;
    EXPECT_NEAR(pen.minCorner.y, c.minCorner.y, 0.2) << c.name;
    EXPECT_TRUE(recording->markers.empty()) << c.name;
  }
}

// The shifted pen starts at the plain start plus the offset, so both half circles are the same
// shape and each corner must differ by exactly the offset. The largest x is 10 for the plain arc
// and 110 for the shifted one; adding the offset a second time would give 210.
TEST_F(RecordDraw, ArcExtentsMoveWithTheOffsetOnce) {
  Pen plain({10, 0, 0});
  plain.Draw(CRDG03(-10, 0, 0, 0, 0, 0));
  Pen shifted({110, 50, 5}, {100, 50, 5});
  shifted.Draw(CRDG03(-10, 0, 0, 0, 0, 0));
  ExpectPosition(shifted.maxCorner, {plain.maxCorner.x + 100, plain.maxCorner.y + 50, plain.maxCorner.z + 5}, "max");
  ExpectPosition(shifted.minCorner, {plain.minCorner.x + 100, plain.minCorner.y + 50, plain.minCorner.z + 5}, "min");
  ExpectPosition(shifted.current, {90, 50, 5}, "pen");
}

TEST_F(RecordDraw, HelixTurnsByItsCodeAndRises) {
  struct Case {
    const char* name;
    int code;
    double turnSign;  // sign of the z component of the cross product of successive radii
  };
  const Case cases[] = {{"G06 clockwise", 6, -1}, {"G07 counter-clockwise", 7, 1}};
  for (const Case& c : cases) {
    recording = &StartGlRecording();
    // One turn of radius 10 about (0, 0) from height 0 down to -5, drawn with an offset.
    Pen pen({10, 0, 0}, {1, 2, 3});
    pen.Draw(CRDG06(10, 0, -5, 0, 0, 0, 1, c.code));
    ASSERT_EQ(recording->strips.size(), 1u) << c.name;
    const std::vector<GlPoint>& points = recording->strips[0].points;
    ASSERT_GT(points.size(), 10u) << c.name;
    // The last vertex is left out of the loop because the end point may repeat the vertex before
    // it, as in the helix without radius. Its height would then not fall and the cross product
    // would be 0.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      const double ax = points[i - 1].x - 1, ay = points[i - 1].y - 2;
      const double bx = points[i].x - 1, by = points[i].y - 2;
      // The centre is (1, 2), the offset added to (0, 0). A counter-clockwise step makes the cross
      // product positive, for example from (10, 0) to (0, 10): 10*10 - 0*0 = 100.
      EXPECT_GT((ax * by - ay * bx) * c.turnSign, 0) << c.name << " at vertex " << i;
      EXPECT_LT(points[i].z, points[i - 1].z) << c.name << " at vertex " << i;
      EXPECT_NEAR(std::hypot(bx, by), 10, 1e-6) << c.name;
    }
    ExpectPoint(points.back(), {11, 2, -2}, c.name);
    ExpectPosition(pen.current, {11, 2, -2}, c.name);
    // The circle of radius 10 about (1, 2) reaches x from -9 to 11 and y from -8 to 12. The
    // heights run from 0+3 to -5+3, so z lies between 3 and -2.
    ExpectPosition(pen.maxCorner, {11, 12, 3}, c.name);
    ExpectPosition(pen.minCorner, {-9, -8, -2}, c.name);
  }
}

// Two turns from height 0 to -4 fall by 2 each, which gives vertices at -2 and -4. The end point
// is then added on its own, so -4 appears twice.
TEST_F(RecordDraw, HelixWithoutRadiusDrawsOneVertexPerTurnAndItsEnd) {
  Pen pen({0, 0, 0});
  pen.Draw(CRDG06(0, 0, -4, 0, 0, 0, 2, 7));
  ASSERT_EQ(recording->strips.size(), 1u);
  ExpectPoints(recording->strips[0].points, {{0, 0, -2}, {0, 0, -4}, {0, 0, -4}}, "helix r = 0");
}

// Turn counts from a damaged file draw a bounded strip, or only the end point.
TEST_F(RecordDraw, HelixWithAbsurdTurnsStaysBounded) {
  // The values cover a count far too large, a negative one, one that is no number and none at all.
  // In each case the strip must still end at the programmed target, which does not depend on the
  // turns.
  const double turns[] = {1e12, -3, std::nan(""), 0};
  for (double revs : turns) {
    recording = &StartGlRecording();
    Pen pen({10, 0, 0});
    pen.Draw(CRDG06(10, 0, -5, 0, 0, 0, revs, 7));
    ASSERT_EQ(recording->strips.size(), 1u) << revs;
    EXPECT_LE(recording->strips[0].points.size(), 1000001u) << revs;
    ExpectPoint(recording->strips[0].points.back(), {10, 0, -5}, "end");
  }
}

// The lathe moves draw at the pen's height and widen only the X and Y extents.
TEST_F(RecordDraw, LatheMovesStayAtThePenHeight) {
  struct Case {
    const char* name;
    std::unique_ptr<CRunDataRecord> record;
    bool rapid;
    std::vector<GlPoint> strip;
    GlPoint pen;
    GlPoint maxCorner;
    GlPoint minCorner;
  };
  Case cases[] = {
      {"G05", std::make_unique<CRDG05>(20, -30, 1.5, -10), false, {{0, 0, 7}, {21, -8, 7}, {21, -28, 7}},
       {21, -28, 7}, {21, 0, 7}, {0, -28, 7}},
      {"G08", std::make_unique<CRDG08>(20, -30, 1.5, 25, -5, 1, 0), false, {{0, 0, 7}, {26, -3, 7}, {21, -28, 7}},
       {21, -28, 7}, {26, 0, 7}, {0, -28, 7}},
      {"G09", std::make_unique<CRDG09>(20, -30, 10, 25, -5, 0), true, {{0, 0, 7}, {21, -28, 7}},
       {21, -28, 13}, {21, 0, 7}, {0, -28, 7}},
  };
  for (Case& c : cases) {
    recording = &StartGlRecording();
    Pen pen({0, 0, 7}, {1, 2, 3});
    pen.Draw(*c.record);
    ASSERT_EQ(recording->strips.size(), 1u) << c.name;
    EXPECT_EQ(IsRapid(recording->strips[0]), c.rapid) << c.name;
    EXPECT_EQ(IsFeed(recording->strips[0]), !c.rapid) << c.name;
    ExpectPoints(recording->strips[0].points, c.strip, c.name);
    ExpectPosition(pen.current, c.pen, c.name);
    ExpectPosition(pen.maxCorner, c.maxCorner, c.name);
    ExpectPosition(pen.minCorner, c.minCorner, c.name);
    EXPECT_TRUE(recording->markers.empty()) << c.name;
  }
}

// A drilling cycle as a list of lines: 'r' rapid or 'f' feed, from height to height over the hole;
// the first rapid line comes from the pen.
struct Stroke {
  char kind;
  double from;
  double to;
};

// The heights in strokes and markers are final ones with any offset already added, and hole.z is
// not used. There is one strip more than there are strokes, because the approach crosses from the
// pen to the hole at the pen's own height and is checked first.
void ExpectStrokes(const GlRecording& recording, GlPoint hole, GlPoint pen, const std::vector<Stroke>& strokes,
                   const std::vector<double>& markers, const std::string& name) {
  ASSERT_EQ(recording.strips.size(), strokes.size() + 1) << name;
  EXPECT_TRUE(IsRapid(recording.strips[0])) << name;
  ExpectPoints(recording.strips[0].points, {pen, {hole.x, hole.y, pen.z}}, name + " approach");
  for (size_t i = 0; i < strokes.size(); ++i) {
    const GlStrip& strip = recording.strips[i + 1];
    const std::string what = name + " line " + std::to_string(i + 1);
    EXPECT_EQ(IsRapid(strip), strokes[i].kind == 'r') << what;
    EXPECT_EQ(IsFeed(strip), strokes[i].kind == 'f') << what;
    ExpectPoints(strip.points, {{hole.x, hole.y, strokes[i].from}, {hole.x, hole.y, strokes[i].to}}, what);
  }
  ASSERT_EQ(recording.markers.size(), markers.size()) << name;
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_TRUE(IsPointMarker(recording.markers[i])) << name;
    ExpectPoint(recording.markers[i].at, {hole.x, hole.y, markers[i]}, name + " marker " + std::to_string(i + 1));
  }
}

TEST_F(RecordDraw, DrillingCyclesDrawTheirStrokes) {
  struct Case {
    const char* name;
    std::unique_ptr<CRunDataRecord> record;
    std::vector<Stroke> strokes;
    std::vector<double> markers;
  };
  // A simple cycle goes rapidly from the return height 25 to the start height 1, feeds to the
  // bottom at -5 and goes rapidly back to 25. It leaves markers at the ends of the two vertical
  // rapid lines, 1 and 25.
  const std::vector<Stroke> plain = {{'r', 25, 1}, {'f', 1, -5}, {'r', -5, 25}};
  Case cases[] = {
      {"G81", std::make_unique<CRDG81>(10, 20, -5, 1, 25, 3), plain, {1, 25}},
      {"G82", std::make_unique<CRDG82>(10, 20, -5, 1, 25, 0, 500), plain, {1, 25}},
      {"G84", std::make_unique<CRDG84>(10, 20, -5, 1, 25, 0), plain, {1, 25}},
      {"G85", std::make_unique<CRDG85>(10, 20, -5, 1, 25, 0), plain, {1, 25}},
      {"G83 fixed pecks", std::make_unique<CRDG83>(10, 20, -5, 0, 25, 0, 2, 0, 0, 0),
       {{'r', 25, 0},
        {'f', 0, -2},
        {'r', -2, 0},
        {'r', 0, -1.492},
        {'f', -1.492, -4},
        {'r', -4, 0},
        {'r', 0, -3.492},
        {'f', -3.492, -5},
        {'r', -5, 25}},
       {0, 0, -1.492, 0, -3.492, 25}},
      {"G83 growing pecks", std::make_unique<CRDG83>(10, 20, -4, 0, 25, 0, 0, 2, 1, 0.5),
       {{'r', 25, 0},
        {'f', 0, -2},
        {'r', -2, 0},
        {'r', 0, -1.492},
        {'f', -1.492, -3},
        {'r', -3, 0},
        {'r', 0, -2.492},
        {'f', -2.492, -4},
        {'r', -4, 0},
        {'r', 0, -3.492},
        {'f', -3.492, -4},
        {'r', -4, 25}},
       {0, 0, -1.492, 0, -2.492, 0, -3.492, 25}},
      {"G83 first peck past the bottom", std::make_unique<CRDG83>(10, 20, -1, 0, 25, 0, 0, 2, 1, 0),
       {{'r', 25, 0}, {'f', 0, -1}, {'r', -1, 25}},
       {0, 25}},
  };
  // With fixed pecks of 2 the feeds end at -2, -4 and, cut short at the bottom, -5. Between pecks
  // the tool goes up to 0 and rapidly down to 0.508 above the last depth, so -2 gives -1.492. In
  // the growing case the third feed lands exactly on the bottom at -4, and one more retract and a
  // feed from -3.492 to -4 follow before the return. A first peck of 2 into a hole 1 deep is a
  // single feed to -1.
  for (Case& c : cases) {
    recording = &StartGlRecording();
    Pen pen({0, 0, 25});
    EXPECT_EQ(pen.Draw(*c.record), 0) << c.name;
    ExpectStrokes(*recording, {10, 20, 0}, {0, 0, 25}, c.strokes, c.markers, c.name);
    ExpectPosition(pen.current, {10, 20, 25}, c.name);
    // The cast is unchecked, so a record added to the cases above has to derive from
    // CRDDrillCycle. With no offset its Z is also the lowest drawn height.
    const double bottom = static_cast<const CRDDrillCycle&>(*c.record).Z;
    ExpectPosition(pen.maxCorner, {10, 20, 25}, c.name);
    ExpectPosition(pen.minCorner, {0, 0, bottom}, c.name);
  }
}

TEST_F(RecordDraw, DrillingCycleHeightsTakeTheOffset) {
  // Each programmed height moves by -10: 1 becomes -9, -5 becomes -15 and the return height 25
  // becomes 15. The pen's own height of 25 is not shifted, so the approach and the first stroke
  // start there.
  Pen pen({0, 0, 25}, {5, 5, -10});
  pen.Draw(CRDG81(10, 20, -5, 1, 25, 0));
  ExpectStrokes(*recording, {15, 25, 0}, {0, 0, 25}, {{'r', 25, -9}, {'f', -9, -15}, {'r', -15, 15}}, {-9, 15},
                "G81 with offset");
  ExpectPosition(pen.current, {15, 25, 15}, "pen");
}

// Peck values that would never reach the bottom stop after a bounded number of pecks.
TEST_F(RecordDraw, PeckDrillingFromDamagedValuesIsBounded) {
  struct Case {
    const char* name;
    CRDG83 record;
  };
  const Case cases[] = {
      {"pecks that climb", CRDG83(0, 0, -5, 0, 25, 0, 0, 1, -1, 0)},
      {"a peck too small to count", CRDG83(0, 0, -5, 0, 25, 0, 1e-300, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    recording = &StartGlRecording();
    Pen pen({0, 0, 25});
    pen.Draw(c.record);
    EXPECT_LT(recording->strips.size(), 40010u) << c.name;
    ExpectPosition(pen.current, {0, 0, 25}, c.name);
  }
}

// Adds the machine side to the recording: tests on this class may write reference values, the
// fixture table and USE_FIXTURE, which live outside the test object and would otherwise be seen by
// later tests.
class RecordDrawMachine : public RecordDraw {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called explicitly; without it
    // recording would stay null.
    RecordDraw::SetUp();
    SysStat& status = GetSysStat();
    saved = {status.ReferenceValue(0), status.ReferenceValue(1), status.ReferenceValue(2)};
    usedFixtures = CurrentProgramDoc().USE_FIXTURE;
  }
  void TearDown() override {
    SysStat& status = GetSysStat();
    status.ReferenceValue(0) = saved.z;
    status.ReferenceValue(1) = saved.x;
    status.ReferenceValue(2) = saved.y;
    status.SetReferenceSet(false);
    CurrentProgramDoc().USE_FIXTURE = usedFixtures;
    status.GetFixtureTable().ClearAll();
    RecordDraw::TearDown();
  }

  GlPoint saved;
  int usedFixtures = 0;
};

// The tool change and the program end go back to the reference position, in machine coordinates.
TEST_F(RecordDrawMachine, ToolChangeAndProgramEndGoToTheReference) {
  SysStat& status = GetSysStat();
  status.ReferenceValue(0) = 40;
  status.ReferenceValue(1) = -100;
  status.ReferenceValue(2) = 60;
  status.SetReferenceSet(true);
  double x = 0, y = 0, z = 0;
  // The position is read back through GetRefPosition, so the expected points do not depend on
  // which index of ReferenceValue belongs to which axis.
  ASSERT_EQ(status.GetRefPosition(&x, &y, &z), 0);
  const GlPoint reference{x, y, z};
  struct Case {
    const char* name;
    std::unique_ptr<CRunDataRecord> record;
  };
  Case cases[] = {{"M06", std::make_unique<CRDM06>(1, 2, 10)}, {"M30", std::make_unique<CRDM30>()}};
  for (Case& c : cases) {
    recording = &StartGlRecording();
    // The offset of 7 must have no influence: the move rises to the reference height first,
    // crosses at that height and ends at the reference itself, and the offset is the same
    // afterwards.
    Pen pen({10, 10, -5}, {7, 7, 7});
    pen.Draw(*c.record);
    ASSERT_EQ(recording->strips.size(), 1u) << c.name;
    EXPECT_TRUE(IsRapid(recording->strips[0])) << c.name;
    ExpectPoints(recording->strips[0].points, {{10, 10, -5}, {10, 10, reference.z}, reference}, c.name);
    ASSERT_EQ(recording->markers.size(), 1u) << c.name;
    ExpectPoint(recording->markers[0].at, reference, c.name);
    ExpectPosition(pen.current, reference, c.name);
    ExpectPosition(pen.offset, {7, 7, 7}, c.name);
  }
}

TEST_F(RecordDrawMachine, FixtureRecordsSetTheDrawingOffset) {
  SysStat& status = GetSysStat();
  CurrentProgramDoc().USE_FIXTURE = 1;
  for (int n = 1; n <= 6; ++n) {
    COffsetRecord& record = status.GetFixtureTable().GetRecord(n);
    // Every row and axis gets a different value, so a record that read the wrong row or swapped
    // axes would be noticed. Row 3, for example, holds (30, -3, 1.5).
    record.SetXOffset(n * 10.0);
    record.SetYOffset(n * -1.0);
    record.SetZOffset(n * 0.5);
  }
  struct Case {
    std::unique_ptr<CRunDataRecord> record;
    int fixture;
  };
  Case cases[] = {{std::make_unique<CRDG54>(), 1}, {std::make_unique<CRDG55>(), 2}, {std::make_unique<CRDG56>(), 3},
                  {std::make_unique<CRDG57>(), 4}, {std::make_unique<CRDG58>(), 5}, {std::make_unique<CRDG59>(), 6}};
  for (Case& c : cases) {
    // The pen begins with an offset of -1 on each axis to show that a fixture record replaces the
    // offset instead of adding to it: G54 has to give 10, not 9.
    Pen pen({1, 2, 3}, {-1, -1, -1});
    pen.Draw(*c.record);
    const std::string name = "fixture " + std::to_string(c.fixture);
    ExpectPosition(pen.offset, {c.fixture * 10.0, c.fixture * -1.0, c.fixture * 0.5}, name);
    ExpectPosition(pen.current, {1, 2, 3}, name);
  }
  // A program without fixtures draws them all at no offset.
  CurrentProgramDoc().USE_FIXTURE = 0;
  Pen pen({1, 2, 3}, {-1, -1, -1});
  pen.Draw(CRDG57());
  ExpectPosition(pen.offset, {0, 0, 0}, "without fixtures");
  // The recording has not been restarted in this test, so these two checks cover all seven fixture
  // draws.
  EXPECT_TRUE(recording->strips.empty());
  EXPECT_TRUE(recording->markers.empty());
}

// Every record that is no move, no cycle, no fixture, no tool change and no program end draws nothing
// and leaves the pen, the extents and the offset alone.
TEST_F(RecordDraw, OtherRecordsDrawNothing) {
  const std::set<int> drawing = {eG00, eG01, eG02, eG03, eG05, eG06, eG08, eG09, eG54, eG55, eG56,
                                 eG57, eG58, eG59, eG81, eG82, eG83, eG84, eG85, eM06, eM30};
  int checked = 0;
  for (int type = 0; type < RunEventTypeCount; ++type) {
    const int length = RunRecordLength(static_cast<unsigned short>(type));
    // A length of 0 marks a type for which there is no record to build. The types in the drawing
    // set have tests of their own.
    if (length == 0 || drawing.count(type)) continue;
    unsigned char image[RecordImage::MaxLength] = {};
    // The first 8 bytes stay zero, so length has to be at least 8 here. The rest is filled with a
    // non-zero byte, so that a record which used its fields to move the pen or the offset would
    // not do so unnoticed by a zero; a double of these bytes is about 2.26 million.
    std::fill(image + 8, image + length, 0x41);
    auto record = CreateRunDataRecord(static_cast<unsigned short>(type), image, length);
    ASSERT_NE(record, nullptr) << type;
    Pen pen({1, 2, 3}, {4, 5, 6});
    // The maximum is set apart from the pen so that a draw which reset it to the pen position
    // would show.
    pen.maxCorner.SetXYZ(7, 8, 9);
    EXPECT_EQ(pen.Draw(*record), 0) << type;
    ExpectPosition(pen.current, {1, 2, 3}, "pen of type " + std::to_string(type));
    ExpectPosition(pen.offset, {4, 5, 6}, "offset of type " + std::to_string(type));
    ExpectPosition(pen.maxCorner, {7, 8, 9}, "max of type " + std::to_string(type));
    ExpectPosition(pen.minCorner, {1, 2, 3}, "min of type " + std::to_string(type));
    ++checked;
  }
  // Guards against a loop that skips nearly every type and so passes without having tested
  // anything.
  EXPECT_GT(checked, 20);
  EXPECT_TRUE(recording->strips.empty());
  EXPECT_TRUE(recording->markers.empty());
}

}  // namespace

// The time estimate follows the path without drawing it: every record leaves the pen and the offset
// where its drawing leaves them.
TEST_F(RecordDrawMachine, FollowingThePathEndsWhereTheDrawingEnds) {
  SysStat& status = GetSysStat();
  status.ReferenceValue(0) = 40;
  status.ReferenceValue(1) = -100;
  status.ReferenceValue(2) = 60;
  status.SetReferenceSet(true);
  CurrentProgramDoc().USE_FIXTURE = 1;
  // Row 3 is the one G56 selects, so the G56 record below yields a non-zero offset to compare.
  COffsetRecord& fixture = status.GetFixtureTable().GetRecord(3);
  fixture.SetXOffset(30);
  fixture.SetYOffset(-3);
  fixture.SetZOffset(1.5);
  std::vector<std::unique_ptr<CRunDataRecord>> records;
  records.push_back(std::make_unique<CRDG00>(5, 6, -2));
  records.push_back(std::make_unique<CRDG01>(10, 10, -1));
  records.push_back(std::make_unique<CRDG02>(10, 0, 0, 5, 0, 0));
  records.push_back(std::make_unique<CRDG03>(0, 10, -1, 0, 5, -1));
  records.push_back(std::make_unique<CRDG05>(4, -20, 1.5, -5));
  records.push_back(std::make_unique<CRDG06>(10, 0, -2, 0, 0, 0, 2, 7));
  records.push_back(std::make_unique<CRDG08>(4, -20, 1.5, 5, -1, 0, 0));
  records.push_back(std::make_unique<CRDG09>(6, 2, 0, 5, 1, 0));
  records.push_back(std::make_unique<CRDG56>());
  records.push_back(std::make_unique<CRDG81>(10, 20, -5, 1, 25, 2));
  records.push_back(std::make_unique<CRDG82>(1, 2, -3, 1, 5, 0, 250));
  records.push_back(std::make_unique<CRDG83>(1, 2, -5, 0, 5, 1, 2, 0.5, 0.25, 0.1));
  records.push_back(std::make_unique<CRDG84>(3, 4, -6, 1, 8, 1));
  records.push_back(std::make_unique<CRDG85>(5, 6, -7, 1, 9, 1));
  records.push_back(std::make_unique<CRDM06>(1, 2, 10));
  records.push_back(std::make_unique<CRDM30>());
  // Besides the records with chosen values, each type that has a length is built from an all-zero
  // image. A new record type is thus compared as well, without being added to the list by hand.
  for (unsigned short type = 0; type < RunEventTypeCount; ++type) {
    const int length = RunRecordLength(type);
    if (length == 0) continue;
    unsigned char image[RecordImage::MaxLength] = {};
    records.push_back(CreateRunDataRecord(type, image, length));
  }
  for (const auto& record : records) {
    const std::string name = "type " + std::to_string(record->GetEventType());
    // Every record starts from a fresh pen, so their order in the list does not matter and a
    // difference points to a single record. The copy gives both ways the same start and offset;
    // the extents are not compared because FollowPath does not receive them.
    Pen drawn({1, 2, 3}, {-4, 5, 0.5});
    Pen followed = drawn;
    drawn.Draw(*record);
    record->FollowPath(followed.current, followed.offset);
    ExpectPosition(followed.current, {drawn.current.x, drawn.current.y, drawn.current.z}, "pen of " + name);
    ExpectPosition(followed.offset, {drawn.offset.x, drawn.offset.y, drawn.offset.z}, "offset of " + name);
  }
}
