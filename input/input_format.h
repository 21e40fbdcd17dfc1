#ifndef KORUVEX_INPUT_INPUT_FORMAT_H
#define KORUVEX_INPUT_INPUT_FORMAT_H

#include "base/console.h"
#include "base/line_reader.h"
#include "input/handle_input.h"

// A format of sorting data that the input dialogue reads (pdf_rows.h,
// anthropac.h): how its files and typed lines become rows, and every text
// of its menu that differs from the other formats'.
struct InputFormat {
    const char* menu;
    const char* filePrompt;
    const char* returnNote;
    const char* renaming;
    const char* refusal;
    const char* namePrompt;
    const char* dataPrompt;
    const char* rectangle;
    const char* value;
    const char* setNote;
    const char* rectangleAdding;
    const char* valueAdding;
    // Typed rows until a q line, into the handler's matrix.
    void (HandleInput::*typedInput)(Console& console);
    // Every row of a file; false when some of it could not be used.
    bool (*readFile)(LineReader& reader, HandleInput& handler);
};

#endif
