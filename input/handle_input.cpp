#include "input/handle_input.h"

// Placeholder until PDF and ANTHROPAC input land.
HandleInput::HandleInput() : internalMatrix_pm(new Matrix) {}
HandleInput::HandleInput(Matrix* matrix_p) : internalMatrix_pm(matrix_p) {}
