#ifndef KORUVEX_INPUT_PDF_ROWS_H
#define KORUVEX_INPUT_PDF_ROWS_H

#include "input/input_format.h"

// PDF rows: one row per individual, one pile number per object, in files
// and typed; HandleInput's PDF members append them.
extern const InputFormat pdfRows_c;

#endif
