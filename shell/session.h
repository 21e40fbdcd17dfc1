#ifndef KORUVEX_SHELL_SESSION_H
#define KORUVEX_SHELL_SESSION_H

#include <cstdio>
#include <memory>

#include "base/console.h"
#include "base/protected_files.h"
#include "shell/symbol_table.h"

// What the commands, the operations and the products work with: the
// console, the registry of named matrices and the rest of the line a
// command was typed on. Koruvex (koruvex.h) runs the prompt over it. Every
// line is read and every message printed through the console it is given.
class Session {
public:
    explicit Session(Console& console);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    Console& console() { return console_m; }
    std::FILE* out() const { return out_m; }
    SymbolTable& registry() { return *symbolTable_pm; }
    // The tables read by open and the sortings read by input: no file of
    // the session may replace them.
    ProtectedFiles& readTables() { return readTables_m; }
    // The rest of the line after a command's word, leading white space
    // skipped. Meaningful only while a command runs.
    const char* argument() const { return argPointer_pm; }

    // Ends the loop after the current line with the given status.
    void finish(int status);
    // True once exit has decided to end the program.
    bool finished() const { return finished_m; }
    int exitStatus() const { return exitStatus_m; }

protected:
    Console& console_m;
    std::FILE* out_m;
    std::unique_ptr<SymbolTable> symbolTable_pm;
    ProtectedFiles readTables_m;
    const char* argPointer_pm;

private:
    bool finished_m;
    int exitStatus_m;
};

#endif
