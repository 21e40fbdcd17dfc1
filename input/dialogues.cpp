#include "input/dialogues.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "input/handle_input.h"
#include "input/scan.h"
#include "text/interruption.h"
#include "text/line_reader.h"

namespace {

// ---- reading the files ----------------------------------------------------

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Null when the file cannot be read: it does not exist, may not be read,
// or is a directory.
FilePtr openForReading(const std::string& name) {
    FilePtr file(std::fopen(name.c_str(), "r"));
    struct stat st;
    if (file && fstat(fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) file.reset();
    return file;
}

bool isBlankText(const std::string& text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return false;
    return true;
}

// Every line is one row; an empty line is a row of no cells.
bool readPdfFile(LineReader& reader, HandleInput& handler) {
    std::string buffer;
    while (reader.next(buffer)) handler.getPDFMatrixFromString(buffer);
    return true;
}

// Lines are gathered until the text ends in an empty line; each gathered
// text is one sorting. False when a sorting was refused.
bool readAnthropacFile(LineReader& reader, HandleInput& handler) {
    bool allUsed = true;
    std::string lineBuffer;
    std::string res;
    auto handOver = [&]() {
        // Extra empty lines between or after sortings hold no sorting.
        if (!isBlankText(res) && !handler.getAnthropacMatrixFromString(res)) allUsed = false;
        res.clear();
    };
    while (reader.next(lineBuffer)) {
        res += lineBuffer;
        if (twoNewlinesInARow(res)) handOver();
    }
    if (!res.empty()) handOver();
    return allUsed;
}

// ---- the texts of the two dialogues ----------------------------------------

struct DialogueTexts {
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
    void (HandleInput::*typedInput)(Console& console);
    bool (*readFile)(LineReader& reader, HandleInput& handler);
};

const char pdfRectangle_c[] =
    "The entered PDF matrix is not rectangular. It appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n";
const char pdfValue_c[] =
    "The entered PDF matrix contains a cell value (category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n";

const DialogueTexts pdfTexts_c = {
    "You may select to enter your PDF data either from a file, or by hand\n"
    "Please select your input type from the items below:\n\n"
    "\t1. Read PDF data from a file\n"
    "\t2. Manually enter a _new_ PDF matrix\n"
    "\t3. Manually add new PDF data to an existing matrix\n"
    "\t   (NB: You must read in from a file first\n",
    "Please enter the name of the file to read the PDF matrix from> ",
    "returning to the koruvex prompt\n",
    "A Matrix called '%s' already exists in memory\n"
    "koruvex has given the PDF matrix being read in a new name: %s\n",
    "Matrix file %s is not in PDF format - file not read into memory\n",
    "Please enter a name for the PDF matrix you are about to enter\ninput name> ",
    "Please enter the data for the PDF matrix, one line at a time\n"
    "To finish entering data, enter a line with 'q' on its own\n\n",
    pdfRectangle_c,
    pdfValue_c,
    "You may only add replications to a PDF matrix\n",
    pdfRectangle_c,
    pdfValue_c,
    &HandleInput::getPDFMatrixUserInput,
    readPdfFile,
};

const DialogueTexts anthropacTexts_c = {
    "You may select to enter your ANTHROPAC data either from a file, or by hand\n"
    "Please select your input type from the items below:\n\n"
    "\t1. Read ANTHROPAC data from a file\n"
    "\t2. Manually enter a _new_ ANTHROPAC matrix\n"
    "\t3. Manually add new ANTHROPAC data to an existing matrix\n"
    "\t   (NB: You must read in from a file first\n",
    "Please enter the name of the file to read the ANTHROPAC matrix from> ",
    "",
    "A Matrix called '%s' already exists in memory\n"
    "koruvex has given the ANTHROPAC matrix being read in a new name: %s\n",
    "Matrix file %s was not successfully converted to PDF format - file not read\ninto memory\n",
    "Please enter a name for the ANTHROPAC matrix you are about to enter\ninput name> ",
    "Please enter the data for the ANTHROPAC matrix, one line at a time\n"
    "To finish entering data, enter a line with 'q' on its own\n\n",
    "The PDF matrix created from ANTHROPAC input is not rectangular. It appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n",
    "The PDF matrix created from ANTHROPAC input has a cell value(category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n",
    "You may only add replications to a PDF matrix (converted from ANTHROPAC\n",
    "The PDF matrix created from ANTHROPAC input is not rectangular.\nIt appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n",
    "The PDF matrix created from ANTHROPAC input contains a cell value (category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n",
    &HandleInput::getAnthropacMatrixUserInput,
    readAnthropacFile,
};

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
    if (ptr < input.size() && isDecimalDigit(input[ptr])) return {numberAnswer_c, readDecimal(input, ptr), '\0'};
    if (equalIgnoringCase(std::string_view(input).substr(ptr), "exit")) return {exitAnswer_c, 0, '\0'};
    return {otherAnswer_c, 0, ptr < input.size() ? input[ptr] : '\0'};
}

// One numbered entry of a menu; texts are those of the dialogue it belongs
// to (none for the first menu).
struct MenuChoice {
    int number;
    DialogueEnd (*run)(Console& console, InputRegistry& registry, const DialogueTexts* texts);
};

template <std::size_t N>
DialogueEnd dispatchAnswer(Console& console, InputRegistry& registry, const char* prompt,
                           const MenuChoice (&choices)[N], const DialogueTexts* texts) {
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
    ErrorCode result = matrix.hasPDFMatrixSanity();
    Dimentions d = matrix.getDimentions();
    Dimentions error = matrix.getErrorLocation();
    switch (result) {
        case noError_c: return true;
        case pdfMatrixNotRectangular_c:
            std::fprintf(out, rectangle, d.rows, d.columns, error.rows, error.columns, d.columns);
            return false;
        case pdfCategoryExceedsHighestValue_c:
            std::fprintf(out, value, error.rows, error.columns, d.columns);
            return false;
        default: return false;
    }
}

DialogueEnd readFromFile(Console& console, InputRegistry& registry, const DialogueTexts* texts) {
    std::FILE* out = console.out();
    std::fprintf(out, "%s", texts->filePrompt);
    std::string name;
    if (!console.readLine(name, texts->filePrompt, Completion::files)) return DialogueEnd::done;
    FilePtr file = openForReading(name);
    if (!file) {
        std::fprintf(out, "The file called '%s' does not exist\n", name.c_str());
        std::fprintf(out, "%s", texts->returnNote);
        return DialogueEnd::done;
    }

    // The file's own name if it is free, else with 1, 2, ... appended.
    std::string newname = name;
    bool newNameChosen = false;
    for (int i = 1; registry.contains(newname); ++i) {
        newNameChosen = true;
        newname = name + std::to_string(i);
    }
    if (newNameChosen) std::fprintf(out, texts->renaming, name.c_str(), newname.c_str());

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
    if (converted && matrix->hasPDFMatrixSanity() == noError_c) {
        std::fprintf(out, "Matrix file '%s' sucessfully read into memory\nThe version in memory is called '%s'\n",
                     name.c_str(), newname.c_str());
        registry.insert(newname, std::move(matrix));
    } else {
        std::fprintf(out, texts->refusal, name.c_str());
    }
    return DialogueEnd::done;
}

DialogueEnd enterNewMatrix(Console& console, InputRegistry& registry, const DialogueTexts* texts) {
    std::FILE* out = console.out();
    std::fprintf(out, "%s", texts->namePrompt);
    std::string name;
    for (;;) {
        if (!console.readLine(name, namePrompt_c)) return DialogueEnd::done;
        if (!registry.contains(name)) break;
        std::fprintf(out, "That name already exists - please choose another\ninput name> ");
    }
    std::fprintf(out, "%s", texts->dataPrompt);

    HandleInput handler(out);
    std::unique_ptr<Matrix> matrix(handler.getMatrix());
    (handler.*texts->typedInput)(console);
    if (interrupted()) return DialogueEnd::done;
    if (!passesPdfCheck(out, *matrix, texts->rectangle, texts->value)) return DialogueEnd::done;
    if (!registry.insert(name, std::move(matrix)))
        std::fprintf(out, "Error: Insertion of new matrix failed - matrix name already used\n");
    return DialogueEnd::done;
}

DialogueEnd addToExistingMatrix(Console& console, InputRegistry& registry, const DialogueTexts* texts) {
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
    std::unique_ptr<Matrix> typed(handler.getMatrix());
    (handler.*texts->typedInput)(console);
    if (interrupted()) return DialogueEnd::done;
    for (int r = 1; r <= typed->getDimentions().rows; ++r) matrix->addRow(*typed->getRow(r));
    return DialogueEnd::done;
}

const MenuChoice sourceChoices_c[] = {
    {1, readFromFile},
    {2, enterNewMatrix},
    {3, addToExistingMatrix},
};

DialogueEnd sourceMenu(Console& console, InputRegistry& registry, const DialogueTexts* texts) {
    std::fprintf(console.out(), "%s\n%s", texts->menu, sourceChoicePrompt_c);
    return dispatchAnswer(console, registry, sourceChoicePrompt_c, sourceChoices_c, texts);
}

const MenuChoice kindChoices_c[] = {
    {1, [](Console& console, InputRegistry& registry,
           const DialogueTexts*) { return sourceMenu(console, registry, &pdfTexts_c); }},
    {2, [](Console& console, InputRegistry& registry,
           const DialogueTexts*) { return sourceMenu(console, registry, &anthropacTexts_c); }},
};

}  // namespace

DialogueEnd inputCommand(Console& console, InputRegistry& registry) {
    std::fprintf(console.out(), "%s%s", firstMenu_c, firstChoicePrompt_c);
    return dispatchAnswer(console, registry, firstChoicePrompt_c, kindChoices_c, nullptr);
}

DialogueEnd inputPdfCommand(Console& console, InputRegistry& registry) {
    return sourceMenu(console, registry, &pdfTexts_c);
}

DialogueEnd inputAnthropacCommand(Console& console, InputRegistry& registry) {
    return sourceMenu(console, registry, &anthropacTexts_c);
}

bool twoNewlinesInARow(const std::string& str) {
    std::size_t n = str.size();
    return n >= 2 && str[n - 1] == '\n' && str[n - 2] == '\n';
}
