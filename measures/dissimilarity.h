#ifndef KORUVEX_MEASURES_DISSIMILARITY_H
#define KORUVEX_MEASURES_DISSIMILARITY_H

#include "matrix/matrix.h"

// Turns a proximity matrix into a dissimilarity matrix in place: every cell
// becomes the largest value a cell can take minus the cell, and the
// matrix's reading is reversed. Always ok: the caller has checked that the
// matrix is square.
Status convertToDissimilarityMatrix(Matrix& matrix);

#endif
