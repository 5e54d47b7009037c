#pragma once
// The style the part drawing hands to each event's drawing operation. Colours are 0x00BBGGRR.

class CLineBatch;

struct EventDrawStyle {
  int Colour = 0;
  float LineWidth = 1.0f;
  int MoveColour = 0;
  // Above 0 the event also draws its connecting move in MoveColour.
  float MoveLineWidth = 0.0f;
  // Where the part view gathers the lines of its display list; none: draw at once. Events draw
  // through DrawStyledLine and DrawStyledPathElement, which honour it.
  CLineBatch* Batch = nullptr;
};
