#ifndef KORUVEX_EXPORT_EXPORT_H
#define KORUVEX_EXPORT_EXPORT_H

#include <cstdio>
#include <vector>

#include "matrix/matrix.h"

// Input files for MINISSA, HICLUS and SPSS, written as name_p plus the
// export's extension. A matrix that is not square, or not an aggregate, is
// refused with matrixNotSquare_c or matrixNotAggregated_c and nothing
// printed; otherwise the lines that say where the file went (or that it
// could not be made) go to out.
ErrorCode saveAsMinissa(const Matrix& m, const char* name_p, std::FILE* out);
ErrorCode saveAsHcs(const Matrix& m, const char* name_p, std::FILE* out);
ErrorCode saveAsSpss(const Matrix& m, const char* name_p, std::FILE* out);

// One export: the operation word that asks for it, its file and every
// message it prints. Adding an export is adding its row to exports_c.
struct Export {
    const char* word;
    const char* extension;
    ErrorCode (*writer)(const Matrix& m, const char* name_p, std::FILE* out);
    const char* setMessage;  // the name is a Burton set
    const char* notSquareMessage;
    const char* notAggregatedMessage;
    const char* failureMessage;  // the file could not be written
    const char* successMessage;  // takes the matrix name and the file name
};

extern const std::vector<Export> exports_c;

// Writes the export of m called name_p, printing the refusal of a matrix
// that is not square or not an aggregate.
ErrorCode runExport(const Export& kind, const Matrix& m, const char* name_p, std::FILE* out);

#endif
