#pragma once
// The style the part drawing hands to each event's drawing operation. Colours are 0x00BBGGRR.

struct EventDrawStyle {
  int Colour = 0;
  float LineWidth = 1.0f;
  int MoveColour = 0;
  // Above 0 the event also draws its connecting move in MoveColour.
  float MoveLineWidth = 0.0f;
};
