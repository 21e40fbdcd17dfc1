#ifndef KORUVEX_ANALYSIS_JOINED_OBJECTS_H
#define KORUVEX_ANALYSIS_JOINED_OBJECTS_H

#include <optional>
#include <utility>

#include "matrix/square_table.h"

// Two objects (0-based) that no chain of pairs with a value below the
// diagonal joins, or none when those pairs join every object: a map of
// objects apart would place them against each other at random.
std::optional<std::pair<int, int>> unjoinedObjects(const SquareTable& table);

#endif
