#pragma once
// 0.0005 inch: the shortest length, pass depth or gap the lathe events cut or tell apart from none.
inline constexpr double kShortestLatheLength = 0.0127;
