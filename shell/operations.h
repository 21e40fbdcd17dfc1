#ifndef KORUVEX_SHELL_OPERATIONS_H
#define KORUVEX_SHELL_OPERATIONS_H

#include <string>

#include "matrix/matrix.h"
#include "shell/symbol_table.h"

class Session;

// The shell's own operations on the entry called name_p (in lower case),
// which the prompt line looked up; their words are rows of the table of
// verbs (verbs.cpp).
void applyBurton(Session& shell, std::string& name_p, MatrixPointer& entry, int methodId);
void applySum(Session& shell, std::string& name_p, MatrixPointer& entry);
void applyDissim(Session& shell, std::string& name_p, MatrixPointer& entry);
// True when the file was written.
bool applySave(Session& shell, std::string& name_p, MatrixPointer& entry);
// mp_p is null when the entry is a Burton set.
void applyAdd(Session& shell, Matrix* mp_p, double value);
void applyDivide(Session& shell, Matrix* mp_p, double value);

#endif
