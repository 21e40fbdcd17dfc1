#ifndef KORUVEX_ANALYSIS_SEPARATION_H
#define KORUVEX_ANALYSIS_SEPARATION_H

#include <string>
#include <vector>

#include "matrix/square_table.h"

// Objects and blocks of objects that the data do not place against each
// other: every pair between them is tied at the least-alike value of the
// matrix (for an M1 aggregate: nobody ever put them together). A map or a
// tree may put them anywhere. Reads the cells below the diagonal; a pair
// without a value (NaN) is left out.
struct Separation {
    std::vector<int> isolated;             // objects (0-based) tied at that value with every other
    std::vector<std::vector<int>> blocks;  // of two or more objects each, when there are two or more
};

// Nothing is separated when all pairs are tied or there are fewer than
// three objects.
Separation findSeparation(const SquareTable& table);

// The report lines ("Warning: ..."), empty when nothing is separated;
// objects are named by their names when they have them.
std::string separationWarnings(const Separation& separation, const std::vector<std::string>& names);

// The objects (0-based) as items of such a list: their names, each but
// the last followed by ";", or their numbers when there are no names.
std::vector<std::string> objectItems(const std::vector<int>& objects, const std::vector<std::string>& names);

// Numbers (or names) after a lead, wrapped within 80 columns on lines that
// go on with two spaces.
std::string wrappedList(const std::string& lead, const std::vector<std::string>& items);

#endif
