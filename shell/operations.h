#ifndef KORUVEX_SHELL_OPERATIONS_H
#define KORUVEX_SHELL_OPERATIONS_H

#include <string>

#include "matrix/matrix.h"
#include "shell/symbol_table.h"

class Koruvex;

// The shell's own operations on the entry called name_p (in lower case),
// which the prompt line looked up. Products (product.h) are the other
// operations.
void applyBurton(Koruvex& shell, std::string& name_p, MatrixPointer& entry, int methodId);
void applySum(Koruvex& shell, std::string& name_p, MatrixPointer& entry);
void applyDissim(Koruvex& shell, std::string& name_p, MatrixPointer& entry);
// True when the file was written.
bool applySave(Koruvex& shell, std::string& name_p, MatrixPointer& entry);
// mp_p is null when the entry is a Burton set.
void applyAdd(Koruvex& shell, Matrix* mp_p, double value);
void applyDivide(Koruvex& shell, Matrix* mp_p, double value);

#endif
