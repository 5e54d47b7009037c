#pragma once
// The lines of the part drawing gathered by their look (colour, width, dashed
// or not). A frame then sets each look once and draws all its lines in one
// call, instead of a colour, a width and a begin/end for every segment; the
// software renderer pays for each of those.

#include <cstddef>
#include <vector>

class CGeoPoint;

class CLineBatch {
 public:
  // The look of the lines added from now on; colours are 0x00BBGGRR. Dashing is
  // the view's, set for each event, the colour and width the event's.
  void SetLook(int colour, float width);
  void SetDashed(bool dashed);
  void AddLine(const CGeoPoint& from, const CGeoPoint& to);
  // A strip through the points, kept as its segments.
  void AddStrip(const std::vector<CGeoPoint>& points);
  // Draws every look into the current context or display list: thin lines
  // first, then wider ones, the selection's, so that it stays on top; looks of
  // one width in the order they were first used.
  void Emit() const;
  void Clear();
  std::size_t LookCount() const { return looks_.size(); }
  std::size_t SegmentCount() const;

 private:
  struct Look {
    int colour = 0;
    float width = 1.0f;
    bool dashed = false;
    std::vector<double> vertices;  // x, y, z of both ends of every segment
  };
  void AddVertex(const CGeoPoint& point);

  std::vector<Look> looks_;
  std::size_t current_ = 0;
  bool chosen_ = false;
  int colour_ = 0;
  float width_ = 1.0f;
  bool dashed_ = false;
};
