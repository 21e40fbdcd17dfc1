#ifndef KORUVEX_INPUT_ANTHROPAC_H
#define KORUVEX_INPUT_ANTHROPAC_H

#include "input/input_format.h"

// The ANTHROPAC format of the input dialogue: its texts, and its sortings
// (anthropac_sortings.h) made PDF rows by HandleInput's ANTHROPAC members.
extern const InputFormat anthropac_c;

#endif
