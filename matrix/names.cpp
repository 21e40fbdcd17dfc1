/*
 * Prints the numbered list of objects, or nothing when no object has a name.
 */
#include "matrix/names.h"

void Names::showObjects(int p, std::FILE* out) const {
    if (objects.empty()) return;
    std::fprintf(out, "Objects:\n");
    for (int k = 1; k <= p; ++k) std::fprintf(out, "  %d %s\n", k, objectLabel(k).c_str());
}
