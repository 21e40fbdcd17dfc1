#ifndef KORUVEX_MATRIX_NAMES_H
#define KORUVEX_MATRIX_NAMES_H

#include <cstdio>
#include <string>
#include <vector>

#include "base/name_or_number.h"

// The names a study brings: of its objects (the columns of a PDF matrix,
// the rows and columns of a square one) and of its people (the rows of a
// PDF matrix). Either list is empty when there are no such names, and
// otherwise holds one name per object or person, in order.
struct Names {
    std::vector<std::string> objects;
    std::vector<std::string> people;

    bool empty() const { return objects.empty() && people.empty(); }
    // Object k (1-based): its name, or its number when there are no names.
    std::string objectLabel(int k) const { return nameOrNumber(objects, k); }
    std::string personLabel(int k) const { return nameOrNumber(people, k); }
    // What show adds for a matrix or set of p objects with object names:
    // "Objects:", then "  <number> <name>" per object. Nothing without.
    void showObjects(int p, std::FILE* out) const;
};

#endif
