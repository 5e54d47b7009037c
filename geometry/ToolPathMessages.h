#pragma once
// The numbered messages a tool path reports, both where geometry builds it and where an event writes it
// (their texts are in the language module).

inline constexpr int kNoRoomToRampMessage = 9130;      // the ramp had no room: the tool plunged
inline constexpr int kOffsetFailedMessage = 9154;      // an element cannot be offset or joined to the next
inline constexpr int kCornerRadiusFailedMessage = 9042;  // a contour's corner radius between two elements
inline constexpr int kArcDoesNotFitMessage = 9048;     // an arc disagrees with its end point, centre and radius
inline constexpr int kSideCornerFailedMessage = 9172;  // the corner radius between two sides
inline constexpr int kSideArcJoinFailedMessage = 9173;  // a side not joined to its corner radius
inline constexpr int kSideJoinFailedMessage = 9174;    // two sides not joined
inline constexpr int kChamferFailedMessage = 9179;     // a contour's corner chamfer between two elements
