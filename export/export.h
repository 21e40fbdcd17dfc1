#ifndef KORUVEX_EXPORT_EXPORT_H
#define KORUVEX_EXPORT_EXPORT_H

#include "matrix/matrix.h"

class OutputFile;

// The input files of MINISSA, HICLUS and SPSS: the text of each for the
// square matrix m, written into file. Which matrices are exported, the
// file names and the messages belong to the shell's table of products.
void writeMinissa(OutputFile& file, const Matrix& m);
void writeHcs(OutputFile& file, const Matrix& m);
void writeSpss(OutputFile& file, const Matrix& m);

#endif
