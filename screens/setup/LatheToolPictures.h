#pragma once
// The pictures of the 13 lathe tool types: the axes through the tool's reference point, the approach
// rays, the insert outline and its nose arcs, and the labels of the values the type needs.

class COpenGLWindow;

// Draws the picture of the type into the window (a type outside 1-13 is drawn as type 1).
void DrawLatheToolPicture(COpenGLWindow& window, int type);
