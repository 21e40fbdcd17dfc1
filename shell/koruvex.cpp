#include "shell/koruvex.h"

#include <cstdio>
#include <vector>

#include "base/decimal.h"
#include "base/interruption.h"
#include "shell/commands.h"
#include "shell/completion.h"
#include "shell/grammar.h"
#include "shell/operations.h"
#include "shell/verbs.h"

Completer Koruvex::completer() {
    SymbolTable& registry = *symbolTable_pm;
    // Names are collected when the callback runs, so later matrices are offered too; it holds a
    // reference to the table and must not be called after the session is gone.
    return shellCompleter([&registry] {
        std::vector<std::string> names;
        registry.getAllNames(names);
        return names;
    });
}

int Koruvex::start() {
    std::fprintf(out_m, "*****************  Welcome to KORUVEX v%s *******************************\n",
                 koruvexVersion_c);
    std::fprintf(out_m, "\n");
    std::string line;
    while (!finished()) {
        clearInterruption();
        std::fprintf(out_m, "koruvex> ");
        if (console_m.readLine(line, "koruvex> ", Completion::commands)) {
            handleLine(line);
            // The command stopped early and changed nothing; the terminal
            // shows ^C where the cursor was.
            if (interrupted() && !finished()) std::fprintf(out_m, "\nInterrupted\n");
            continue;
        }
        if (interrupted()) {
            // Ctrl-C at the prompt drops the line typed so far.
            std::fprintf(out_m, "\n");
            continue;
        }
        // The end of input acts as the command exit.
        exitCommand(*this);
        if (!finished()) finish(1);
    }
    std::fflush(out_m);
    return exitStatus();
}

void Koruvex::handleLine(const std::string& line) {
    const PromptLine parsed = parsePromptLine(line);
    if (parsed.word.empty()) return;

    if (!parsed.commands.empty()) {
        for (const Action* row : parsed.commands) {
            argPointer_pm = line.c_str() + parsed.rest;
            row->command()->run(*this);
            if (finished() || interrupted()) return;
        }
        return;
    }

    std::string name_p = parsed.word;
    MatrixPointer* entry = symbolTable_pm->lookup(name_p);
    if (!entry) {
        std::fprintf(out_m, "Unrecognised matrix name or action '%s'\n", line.c_str() + parsed.start);
        return;
    }
    switch (parsed.sign) {
        case PromptLine::Sign::add:
            applyAdd(*this, entry->matrix(), readDecimal(line.c_str() + parsed.operand));
            return;
        case PromptLine::Sign::divide: {
            double value = readDecimal(line.c_str() + parsed.operand);
            if (value == 0.0)
                std::fprintf(out_m, "You cannot divide matrices through by zero\n");
            else
                applyDivide(*this, entry->matrix(), value);
            return;
        }
        case PromptLine::Sign::arrow:
            if (parsed.operation.empty()) {
                std::fprintf(out_m, "You must supply an operation after '->'\n");
            } else if (const Action* operation = findOperation(parsed.operation)) {
                operation->apply(*this, name_p, *entry);
            } else {
                std::fprintf(out_m, "Operation '%s' not recognised\n", parsed.operation.c_str());
            }
            return;
        case PromptLine::Sign::none:
            std::fprintf(
                out_m,
                "If a matrix is being operated on, you must write '->'\nafter it's name, followed by the operation\n");
            return;
    }
}
