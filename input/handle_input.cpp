#include "input/handle_input.h"

#include <cstdio>

#include "input/scan.h"
#include "shell/console.h"

namespace {

const char rowPrompt_c[] = "Enter a row ('q' quits): ";

}  // namespace

HandleInput::HandleInput() : internalMatrix_pm(new Matrix) {}

HandleInput::HandleInput(Matrix* matrix_p) : internalMatrix_pm(matrix_p) {}

bool HandleInput::getBigStr(std::string& input, const char* prompt) {
    return Console::instance().readLine(input, prompt);
}

bool HandleInput::isQuit(const std::string& line) {
    for (char c : line) {
        if (isWhiteSpace(c)) continue;
        return c == 'q' || c == 'Q';
    }
    return false;
}

void HandleInput::appendRow(const std::string& text) {
    Row row(text.c_str());
    internalMatrix_pm->addRow(row);
}

void HandleInput::getPDFMatrixUserInput() {
    std::string rowstr_p;
    for (;;) {
        std::printf("%s", rowPrompt_c);
        // The end of input ends the rows as a q line would.
        if (!getBigStr(rowstr_p, rowPrompt_c) || isQuit(rowstr_p)) return;
        appendRow(rowstr_p);
    }
}

void HandleInput::getPDFMatrixFromString(const std::string& str) {
    if (str.empty()) return;
    appendRow(str);
}
