#ifndef KORUVEX_SHELL_KORUVEX_H
#define KORUVEX_SHELL_KORUVEX_H

#include <cstdio>
#include <memory>
#include <string>

#include "base/console.h"
#include "base/protected_files.h"
#include "shell/symbol_table.h"
#include "terminal/line_editor.h"

// The session: the prompt loop and what its commands and operations work
// with, the console and the registry. The commands (commands.h), the
// operations (operations.h) and the products (product.h) are free
// functions of it, found through the tables of grammar.h. Every line is
// read and every message printed through the console it is given.
class Koruvex {
public:
    explicit Koruvex(Console& console);
    Koruvex(const Koruvex&) = delete;
    Koruvex& operator=(const Koruvex&) = delete;
    ~Koruvex();

    // Prints the banner and runs the loop until exit; returns the exit status.
    int start();

    // Handles one typed line as a command or an operation.
    void handleLine(const std::string& line);

    Console& console() { return console_m; }
    std::FILE* out() const { return out_m; }
    SymbolTable& registry() { return *symbolTable_pm; }
    // The tables read by open: no file of the session may replace them.
    ProtectedFiles& readTables() { return readTables_m; }
    // The rest of the line after a command's word, leading white space
    // skipped. Meaningful only while a command runs.
    const char* argument() const { return argPointer_pm; }

    // What Tab offers at the shell's prompts: the grammar's words and the
    // names in memory. For the terminal's line editor.
    Completer completer();

    // Ends the loop after the current line with the given status.
    void finish(int status);
    // True once exit has decided to end the program.
    bool finished() const { return finished_m; }
    int exitStatus() const { return exitStatus_m; }

private:
    Console& console_m;
    std::FILE* out_m;
    std::unique_ptr<SymbolTable> symbolTable_pm;
    ProtectedFiles readTables_m;
    const char* argPointer_pm;
    bool finished_m;
    int exitStatus_m;
};

#endif
