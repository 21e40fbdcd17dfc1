#include "matrix/names.h"

std::string Names::objectsText(int p) const {
    std::string text;
    if (objects.empty()) return text;
    text += "Objects:\n";
    for (int k = 1; k <= p; ++k) text += "  " + std::to_string(k) + " " + objectLabel(k) + "\n";
    return text;
}
