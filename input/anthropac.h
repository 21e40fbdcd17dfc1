#ifndef KORUVEX_INPUT_ANTHROPAC_H
#define KORUVEX_INPUT_ANTHROPAC_H

#include <string>

#include "input/input_format.h"

// ANTHROPAC sortings: the objects of each pile by number, piles separated
// by semicolons, each sorting made a PDF row by HandleInput's ANTHROPAC
// members. In a file a sorting may span lines and ends at an empty line.
extern const InputFormat anthropac_c;

// True when str ends in two line feeds: the end of a sorting in a file.
bool twoNewlinesInARow(const std::string& str);

#endif
