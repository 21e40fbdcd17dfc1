#include "input/handle_input.h"

#include <cstdio>
#include <memory>

#include "base/characters.h"

HandleInput::HandleInput(std::FILE* out) : internalMatrix_pm(new Matrix), out_m(out) {}

HandleInput::HandleInput(Matrix* matrix_p, std::FILE* out) : internalMatrix_pm(matrix_p), out_m(out) {}

bool HandleInput::getBigStr(Console& console, std::string& input, const char* prompt) {
    return console.readLine(input, prompt);
}

bool HandleInput::isQuit(const std::string& line) {
    for (char c : line) {
        if (isWhiteSpace(c)) continue;
        return c == 'q' || c == 'Q';
    }
    return false;
}

void HandleInput::appendRow(const std::string& text) { internalMatrix_pm->addRow(std::make_unique<Row>(text.c_str())); }
