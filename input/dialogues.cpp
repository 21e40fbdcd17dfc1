#include "input/dialogues.h"

#include <cstdio>
#include <memory>
#include <string>

#include "base/characters.h"
#include "base/decimal.h"
#include "base/interruption.h"
#include "base/line_reader.h"
#include "input/anthropac.h"
#include "input/handle_input.h"
#include "input/input_file.h"
#include "input/input_format.h"
#include "input/pdf_rows.h"

namespace {

// The numbers shown here must match those in kindChoices_c, which decides what each one runs.
const char firstMenu_c[] =
    "You are in the input section of the program. Select what type of matrix\n"
    "you would like to input from the list below:\n\n"
    "\t1. PDF (Preferred Data Format, N individuals X p objects/stimuli\n"
    "\t2. Anthropac (semi-colon delimited categories)\n\n";
const char firstChoicePrompt_c[] = "Enter choice [1,2,exit]> ";
const char sourceChoicePrompt_c[] = "Enter choice [1,2,3,exit]> ";
const char namePrompt_c[] = "input name> ";
const char existingNamePrompt_c[] = "enter name> ";

// ---- menu answers -------------------------------------------------------------

enum AnswerKind { numberAnswer_c, exitAnswer_c, otherAnswer_c, noAnswer_c };

// The number has meaning only for numberAnswer_c and the character only for otherAnswer_c, where
// NUL also stands for a blank answer.
struct Answer {
    AnswerKind kind;
    int number;
    char character;
};

// Reads one answer: a number (read from a leading digit, so 2x is 2),
// "exit" in any case, or anything else by its first non-blank character.
Answer readAnswer(Console& console, const char* prompt) {
    std::string input;
    if (!console.readLine(input, prompt)) return {noAnswer_c, 0, '\0'};
    std::size_t ptr = 0;
    while (ptr < input.size() && isWhiteSpace(input[ptr])) ++ptr;
    if (ptr < input.size() && isDecimalDigit(input[ptr])) return {numberAnswer_c, readDigits(input, ptr), '\0'};
    if (equalIgnoringCase(std::string_view(input).substr(ptr), "exit")) return {exitAnswer_c, 0, '\0'};
    return {otherAnswer_c, 0, ptr < input.size() ? input[ptr] : '\0'};
}

// One numbered entry of a menu; texts are those of the dialogue it belongs
// to (none for the first menu).
struct MenuChoice {
    // The number the user types, which need not be the entry's position in its table.
    int number;
    DialogueEnd (*run)(Console& console, InputRegistry& registry, const InputFormat* texts);
};

// Taking the table by reference lets its length be deduced, so a choice added to a table is found
// without a count to update. Only "exit" gives exitAsked here; an unknown or missing answer gives
// done, and a chosen action's own result is passed on.
template <std::size_t N>
DialogueEnd dispatchAnswer(Console& console, InputRegistry& registry, const char* prompt,
                           const MenuChoice (&choices)[N], const InputFormat* texts) {
    std::FILE* out = console.out();
    Answer answer = readAnswer(console, prompt);
    switch (answer.kind) {
        case noAnswer_c:
            // Back to the prompt, which meets the end of input in turn.
            break;
        case exitAnswer_c: return DialogueEnd::exitAsked;
        case otherAnswer_c:
            // An empty answer has no character to show; a NUL byte is not shown.
            if (answer.character == '\0')
                std::fprintf(out, "Option '' not recognised - returning to non-input prompt\n");
            else
                std::fprintf(out, "Option '%c' not recognised - returning to non-input prompt\n", answer.character);
            break;
        case numberAnswer_c:
            for (const MenuChoice& choice : choices)
                if (choice.number == answer.number) return choice.run(console, registry, texts);
            std::fprintf(out, "Option '%d' recognised - returning to non-input prompt\n", answer.number);
            break;
    }
    return DialogueEnd::done;
}

// ---- the three actions of a dialogue ----------------------------------------

// Prints the check's message when matrix is no PDF matrix; true when it is.
bool passesPdfCheck(std::FILE* out, Matrix& matrix, const char* rectangle, const char* value) {
    const Status result = matrix.hasPDFMatrixSanity();
    Dimentions d = matrix.getDimentions();
    const Location error = result.location();
    switch (result.code()) {
        case noError_c: return true;
        case pdfMatrixNotRectangular_c:
            std::fprintf(out, rectangle, d.rows, d.columns, error.row, error.column, d.columns);
            return false;
        case pdfCategoryExceedsHighestValue_c:
            std::fprintf(out, value, error.row, error.column, d.columns);
            return false;
        default: return false;
    }
}

// Sortings are no file of the matrix text format: a save over the file
// they were read from would lose them.
bool keepsSource(const InputFormat* texts) { return texts == &anthropac_c; }

// The registry name of a matrix read from the file called name. A name the
// prompt can type is the file's own name if it is free, else with 1, 2, ...
// appended; any other is the name open would give the file's table.
std::string nameForFile(std::FILE* out, InputRegistry& registry, const std::string& name, const InputFormat* texts) {
    std::string newname = registry.nameForUntypableFile(name);
    if (!newname.empty()) {
        std::fprintf(out,
                     "The name '%s' cannot be typed at the prompt\n"
                     "koruvex has given the %s matrix being read in a new name: %s\n",
                     name.c_str(), texts == &anthropac_c ? "ANTHROPAC" : "PDF", newname.c_str());
        return newname;
    }
    newname = name;
    bool newNameChosen = false;
    for (int i = 1; registry.contains(newname); ++i) {
        newNameChosen = true;
        newname = name + std::to_string(i);
    }
    if (newNameChosen) std::fprintf(out, texts->renaming, name.c_str(), newname.c_str());
    return newname;
}

DialogueEnd readFromFile(Console& console, InputRegistry& registry, const InputFormat* texts) {
    std::FILE* out = console.out();
    std::fprintf(out, "%s", texts->filePrompt);
    std::string name;
    if (!console.readLine(name, texts->filePrompt, Completion::files)) return DialogueEnd::done;
    struct stat st;
    FilePtr file = openForReading(name, st);
    if (!file) {
        std::fprintf(out, "The file called '%s' does not exist\n", name.c_str());
        std::fprintf(out, "%s", texts->returnNote);
        return DialogueEnd::done;
    }

    std::string newname = nameForFile(out, registry, name, texts);
    HandleInput handler(out);
    std::unique_ptr<Matrix> matrix(handler.getMatrix());
    bool converted;
    {
        LineReader reader(file.get());
        // A NUL byte marks a file that is no text (one saved as UTF-16, say):
        // it is refused rather than read as the text around its NUL bytes.
        converted = texts->readFile(reader, handler) && !reader.failed() && !reader.sawNul() && !reader.tooLong();
        if (reader.tooLong()) std::fprintf(out, "A line of %s is too long for the memory available\n", name.c_str());
    }
    file.reset();
    if (interrupted()) return DialogueEnd::done;
    if (converted && matrix->hasPDFMatrixSanity().ok()) {
        std::fprintf(out, "Matrix file '%s' sucessfully read into memory\nThe version in memory is called '%s'\n",
                     name.c_str(), newname.c_str());
        registry.insert(newname, std::move(matrix));
        if (keepsSource(texts)) registry.keepFile(st);
    } else {
        std::fprintf(out, texts->refusal, name.c_str());
    }
    return DialogueEnd::done;
}

DialogueEnd enterNewMatrix(Console& console, InputRegistry& registry, const InputFormat* texts) {
    std::FILE* out = console.out();
    std::fprintf(out, "%s", texts->namePrompt);
    std::string name;
    // Asks until the name is free, before any data is typed, so that a clash cannot cost the user
    // the rows entered.
    for (;;) {
        if (!console.readLine(name, namePrompt_c)) return DialogueEnd::done;
        if (!registry.contains(name)) break;
        std::fprintf(out, "That name already exists - please choose another\ninput name> ");
    }
    std::fprintf(out, "%s", texts->dataPrompt);

    // The format's typedInput is a pointer to a HandleInput member, called on this handler; its
    // rows end up in the matrix taken here.
    HandleInput handler(out);
    std::unique_ptr<Matrix> matrix(handler.getMatrix());
    (handler.*texts->typedInput)(console);
    // Comes before the check so that a half-typed matrix draws no complaint about its shape.
    if (interrupted()) return DialogueEnd::done;
    if (!passesPdfCheck(out, *matrix, texts->rectangle, texts->value)) return DialogueEnd::done;
    if (!registry.insert(name, std::move(matrix)))
        std::fprintf(out, "Error: Insertion of new matrix failed - matrix name already used\n");
    return DialogueEnd::done;
}

DialogueEnd addToExistingMatrix(Console& console, InputRegistry& registry, const InputFormat* texts) {
    std::FILE* out = console.out();
    std::fprintf(out,
                 "Please enter the name of the existing matrix to which you wish to\n"
                 "add replications/sortings\nenter name> ");
    std::string name;
    if (!console.readLine(name, existingNamePrompt_c, Completion::names)) return DialogueEnd::done;
    bool isSet = false;
    Matrix* matrix = registry.findMatrix(name, isSet);
    if (isSet) {
        std::fprintf(out, "The selected matrix '%s' is a set of burton matrices\n", name.c_str());
        std::fprintf(out, "%s", texts->setNote);
        return DialogueEnd::done;
    }
    if (!matrix) {
        std::fprintf(out, "Matrix '%s' doesn't exist in memory - you need to read it in from\ndisk first\n",
                     name.c_str());
        return DialogueEnd::done;
    }
    // Checked before anything is added: rows are never appended to a
    // matrix that is no PDF matrix.
    if (!passesPdfCheck(out, *matrix, texts->rectangleAdding, texts->valueAdding)) return DialogueEnd::done;
    std::fprintf(out,
                 "Please enter the data to append to the PDF matrix, one line at a time\n"
                 "To finish entering data, enter a line with 'q' on its own\n\n");
    // Typed aside and appended once input ends, so that Ctrl-C adds nothing.
    HandleInput handler(out);
    handler.setObjectCount(matrix->getDimentions().columns);
    std::unique_ptr<Matrix> typed(handler.getMatrix());
    // A matrix without rows takes rows as a new one does.
    if (matrix->getDimentions().rows > 0)
        handler.typedRowsJoin(matrix->getDimentions().rows, matrix->getDimentions().columns);
    (handler.*texts->typedInput)(console);
    if (interrupted()) return DialogueEnd::done;
    for (int r = 1; r <= typed->getDimentions().rows; ++r) matrix->addRow(*typed->getRow(r));
    return DialogueEnd::done;
}

// The numbers must match the entries in each format's menu text, as both dialogues use this table.
const MenuChoice sourceChoices_c[] = {
    {1, readFromFile},
    {2, enterNewMatrix},
    {3, addToExistingMatrix},
};

DialogueEnd sourceMenu(Console& console, InputRegistry& registry, const InputFormat* texts) {
    std::fprintf(console.out(), "%s\n%s", texts->menu, sourceChoicePrompt_c);
    return dispatchAnswer(console, registry, sourceChoicePrompt_c, sourceChoices_c, texts);
}

// These entries ignore the texts they are handed, and each picks the format for the second menu.
// The lambdas capture nothing, which lets them convert to the plain function pointer in
// MenuChoice.
const MenuChoice kindChoices_c[] = {
    {1, [](Console& console, InputRegistry& registry,
           const InputFormat*) { return sourceMenu(console, registry, &pdfRows_c); }},
    {2, [](Console& console, InputRegistry& registry,
           const InputFormat*) { return sourceMenu(console, registry, &anthropac_c); }},
};

}  // namespace

DialogueEnd inputCommand(Console& console, InputRegistry& registry) {
    std::fprintf(console.out(), "%s%s", firstMenu_c, firstChoicePrompt_c);
    // No texts exist yet at this level; null is acceptable because dispatchAnswer only passes the
    // pointer on and neither choice here reads it.
    return dispatchAnswer(console, registry, firstChoicePrompt_c, kindChoices_c, nullptr);
}

// Goes straight to the source menu, as answering 1 in the first menu would.
DialogueEnd inputPdfCommand(Console& console, InputRegistry& registry) {
    return sourceMenu(console, registry, &pdfRows_c);
}

DialogueEnd inputAnthropacCommand(Console& console, InputRegistry& registry) {
    return sourceMenu(console, registry, &anthropac_c);
}
