#include "shell/koruvex.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include <cstdlib>
#include "text/characters.h"
#include "input/dialogues.h"
#include "shell/completion.h"

namespace {

struct Action {
    const char* actionName_p;
    void (Koruvex::*action)();
};

const char input_ps[] = "input";
const char exit_ps[] = "exit";
const char help_ps[] = "help";
const char list_ps[] = "list";
const char show_ps[] = "show";
const char remove_ps[] = "remove";
const char saveall_ps[] = "saveall";
const char dos_ps[] = "dos";

// Row order matters: a lone "s" runs show and then saveall.
const Action actions[] = {
    {input_ps, &Koruvex::inputCommand},   {exit_ps, &Koruvex::exitCommand},
    {help_ps, &Koruvex::helpCommand},     {list_ps, &Koruvex::listCommand},
    {show_ps, &Koruvex::showCommand},     {remove_ps, &Koruvex::removeCommand},
    {saveall_ps, &Koruvex::saveallCommand}, {dos_ps, &Koruvex::dosCommand},
};

struct Operation {
    const char* word;
    void (*call)(Koruvex& shell, std::string& name_p);
};

const Operation operations[] = {
    {"m1", [](Koruvex& k, std::string& n) { k.applyBurton(n, 1); }},
    {"m2", [](Koruvex& k, std::string& n) { k.applyBurton(n, 2); }},
    {"m3", [](Koruvex& k, std::string& n) { k.applyBurton(n, 3); }},
    {"m4", [](Koruvex& k, std::string& n) { k.applyBurton(n, 4); }},
    {"sum", [](Koruvex& k, std::string& n) { k.applySum(n); }},
    {"hcs", [](Koruvex& k, std::string& n) { k.applyHcs(n); }},
    {"mini", [](Koruvex& k, std::string& n) { k.applyMinissa(n); }},
    {"spss", [](Koruvex& k, std::string& n) { k.applySpss(n); }},
    {"dissim", [](Koruvex& k, std::string& n) { k.applyDissim(n); }},
    {"save", [](Koruvex& k, std::string& n) { k.applySave(n); }},
};

const char* skipWhite(const char* p) {
    while (isWhiteSpace(*p)) ++p;
    return p;
}

template <typename Entry, std::size_t n>
std::vector<const char*> wordsOf(const Entry (&table)[n], const char* const Entry::*word) {
    std::vector<const char*> words;
    for (const Entry& entry : table) words.push_back(entry.*word);
    return words;
}

}  // namespace

const std::vector<const char*>& commandKeywords() {
    static const std::vector<const char*> words = wordsOf(actions, &Action::actionName_p);
    return words;
}

const std::vector<const char*>& operationWords() {
    static const std::vector<const char*> words = wordsOf(operations, &Operation::word);
    return words;
}

bool isIdentifier(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.';
}

Koruvex::Koruvex(Console& console)
    : console_m(console),
      out_m(console.out()),
      symbolTable_pm(new SymbolTable),
      argPointer_pm(""),
      finished_m(false),
      exitStatus_m(0) {}

Koruvex::~Koruvex() = default;

Completer Koruvex::completer() {
    SymbolTable& registry = *symbolTable_pm;
    return shellCompleter([&registry] {
        std::vector<std::string> names;
        registry.getAllNames(names);
        return names;
    });
}

namespace {

// The registry as the input dialogues see it.
class DialogueRegistry : public InputRegistry {
public:
    explicit DialogueRegistry(SymbolTable& table) : table_m(table) {}
    bool contains(std::string& name) override { return table_m.lookup(name) != nullptr; }
    Matrix* findMatrix(std::string& name, bool& isSet) override {
        MatrixPointer* entry = table_m.lookup(name);
        isSet = entry && entry->which() == burtonMatrices_c;
        return entry ? entry->matrix() : nullptr;
    }
    bool insert(std::string& name, std::unique_ptr<Matrix> matrix) override {
        return table_m.insert(name, MatrixPointer(std::move(matrix)));
    }

private:
    SymbolTable& table_m;
};

}  // namespace

void Koruvex::inputCommand() {
    DialogueRegistry registry(*symbolTable_pm);
    if (::inputCommand(console_m, registry) == DialogueEnd::exitAsked) exitCommand();
}

void Koruvex::inputPdfCommand() {
    DialogueRegistry registry(*symbolTable_pm);
    if (::inputPdfCommand(console_m, registry) == DialogueEnd::exitAsked) exitCommand();
}

void Koruvex::inputAnthropacCommand() {
    DialogueRegistry registry(*symbolTable_pm);
    if (::inputAnthropacCommand(console_m, registry) == DialogueEnd::exitAsked) exitCommand();
}

void Koruvex::finish(int status) {
    finished_m = true;
    exitStatus_m = status;
}

int Koruvex::start() {
    std::fprintf(out_m, "*****************  Welcome to KORUVEX v3.0 *******************************\n");
    std::fprintf(out_m, "\n");
    std::string line;
    while (!finished_m) {
        std::fprintf(out_m, "koruvex> ");
        if (console_m.readLine(line, "koruvex> ", Completion::commands)) {
            handleLine(line);
            continue;
        }
        // The end of input acts as the command exit.
        exitCommand();
        if (!finished_m) finish(1);
    }
    std::fflush(out_m);
    return exitStatus_m;
}

void Koruvex::handleLine(const std::string& line) {
    const char* ptr = skipWhite(line.c_str());
    const char* tmp = ptr;
    while (isIdentifier(*tmp)) ++tmp;
    const std::size_t wordLength = static_cast<std::size_t>(tmp - ptr);
    if (wordLength == 0) return;

    bool actionFound = false;
    for (const Action& row : actions) {
        // A longer word than the keyword fails: the word is a prefix of it.
        if (!startsWithIgnoringCase(row.actionName_p, std::string_view(ptr, wordLength))) continue;
        actionFound = true;
        argPointer_pm = skipWhite(tmp);
        (this->*row.action)();
        if (finished_m) return;
    }
    if (actionFound) return;

    std::string name_p(ptr, wordLength);
    MatrixPointer* entry = symbolTable_pm->lookup(name_p);
    if (!entry) {
        std::fprintf(out_m, "Unrecognised matrix name or action '%s'\n", ptr);
        return;
    }
    const char* rest = skipWhite(tmp);
    if (*rest == '+') {
        applyAdd(entry->matrix(), std::atof(rest + 1));
    } else if (*rest == '/') {
        double value = std::atof(rest + 1);
        if (value == 0.0) std::fprintf(out_m, "You cannot divide matrices through by zero\n");
        else applyDivide(entry->matrix(), value);
    } else if (rest[0] == '-' && rest[1] == '>') {
        const char* opStart = skipWhite(rest + 2);
        const char* opEnd = opStart;
        while (*opEnd != '\0' && !isWhiteSpace(*opEnd)) ++opEnd;
        std::string op(opStart, opEnd);
        if (op.empty()) {
            std::fprintf(out_m, "You must supply an operation after '->'\n");
            return;
        }
        for (const Operation& operation : operations) {
            if (equalIgnoringCase(op, operation.word)) {
                operation.call(*this, name_p);
                return;
            }
        }
        std::fprintf(out_m, "Operation '%s' not recognised\n", op.c_str());
    } else {
        std::fprintf(out_m, "If a matrix is being operated on, you must write '->'\nafter it's name, followed by the operation\n");
    }
}
