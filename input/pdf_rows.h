#ifndef KORUVEX_INPUT_PDF_ROWS_H
#define KORUVEX_INPUT_PDF_ROWS_H

#include "input/input_format.h"

// PDF rows: one row per individual, one pile number per object, in files
// and typed. The rows themselves are read by HandleInput's PDF members.
extern const InputFormat pdfRows_c;

#endif
