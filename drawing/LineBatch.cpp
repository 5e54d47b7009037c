/*
 * Collects line segments in one vertex array per look and replays them with one draw call each.
 * The setters only note the wanted look; the next vertex finds or creates its entry, and later
 * ones go straight there. Emit leaves the batch unchanged, so it can be repeated until Clear.
 */
#include "drawing/LineBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <numeric>

#include "geometry/GeoPoint.h"

void CLineBatch::SetLook(int colour, float width) {
  if (colour == colour_ && width == width_) return;
  colour_ = colour;
  width_ = width;
  chosen_ = false;
}

void CLineBatch::SetDashed(bool dashed) {
  if (dashed == dashed_) return;
  dashed_ = dashed;
  chosen_ = false;
}

void CLineBatch::AddVertex(const CGeoPoint& point) {
  if (!chosen_) {
    // A program uses a handful of looks: a walk finds the one in use.
    const auto same = std::find_if(looks_.begin(), looks_.end(), [this](const Look& look) {
      return look.colour == colour_ && look.width == width_ && look.dashed == dashed_;
    });
    // When nothing matches, this is the old size, which is the index the new entry gets: with two
    // looks stored, a third lands at 2.
    current_ = static_cast<std::size_t>(same - looks_.begin());
    if (same == looks_.end()) looks_.push_back(Look{colour_, width_, dashed_, {}});
    chosen_ = true;
  }
  std::vector<double>& vertices = looks_[current_].vertices;
  vertices.push_back(point.GetX());
  vertices.push_back(point.GetY());
  vertices.push_back(point.GetZ());
}

void CLineBatch::AddLine(const CGeoPoint& from, const CGeoPoint& to) {
  AddVertex(from);
  AddVertex(to);
}

void CLineBatch::AddStrip(const std::vector<CGeoPoint>& points) {
  // Starting at 1 makes an empty or one-point strip add nothing; four points give three segments.
  for (std::size_t i = 1; i < points.size(); ++i) AddLine(points[i - 1], points[i]);
}

void CLineBatch::Emit() const {
  std::vector<std::size_t> order(looks_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return looks_[a].width < looks_[b].width; });
  glEnableClientState(GL_VERTEX_ARRAY);
  for (const std::size_t index : order) {
    const Look& look = looks_[index];
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    glColor3ub(look.colour & 0xFF, (look.colour >> 8) & 0xFF, (look.colour >> 16) & 0xFF);
    glLineWidth(look.width);
    if (look.dashed) {
      glEnable(GL_LINE_STIPPLE);
      glLineStipple(1, 0x8888);
    } else {
      glDisable(GL_LINE_STIPPLE);
    }
    glVertexPointer(3, GL_DOUBLE, 0, look.vertices.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(look.vertices.size() / 3));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_LINE_STIPPLE);
}

void CLineBatch::Clear() {
  looks_.clear();
  // current_ would otherwise index an emptied vector. The chosen colour, width and dashing
  // survive.
  chosen_ = false;
}

std::size_t CLineBatch::SegmentCount() const {
  std::size_t count = 0;
  // Two ends of three coordinates make six doubles per segment.
  for (const Look& look : looks_) count += look.vertices.size() / 6;
  return count;
}
