#ifndef KORUVEX_SHELL_KORUVEX_H
#define KORUVEX_SHELL_KORUVEX_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "matrix/matrix.h"
#include "shell/grammar.h"
#include "shell/symbol_table.h"
#include "terminal/line_editor.h"
#include "text/console.h"

// The interactive shell: the prompt loop, its commands and the operations
// on named matrices. Handlers take no arguments; a command finds the rest of
// its line through argPointer_pm. Every line is read and every message
// printed through the console it is given.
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

    // Commands (the actions table).
    void inputCommand();
    void exitCommand();
    void helpCommand();
    void listCommand();
    void showCommand();
    void removeCommand();
    void saveallCommand();
    void dosCommand();

    // Input dialogues.
    void inputPdfCommand();
    void inputAnthropacCommand();

    // Operations on the entry called name_p (in lower case), which the
    // prompt line looked up.
    void applyBurton(std::string& name_p, MatrixPointer& entry, int methodId);
    void applySum(std::string& name_p, MatrixPointer& entry);
    // The export of the given row of the export table.
    void applyExport(std::string& name_p, MatrixPointer& entry, const Export& kind);
    void applyDissim(std::string& name_p, MatrixPointer& entry);
    // Nonmetric scaling and hierarchical clustering of an aggregate, each
    // printing its report and writing <name>.scale.csv and .svg, or
    // <name>.cluster.csv and .svg.
    void applyScale(std::string& name_p, MatrixPointer& entry);
    void applyCluster(std::string& name_p, MatrixPointer& entry);
    void applyHeatMap(std::string& name_p, MatrixPointer& entry);
    // True when the file was written.
    bool applySave(std::string& name_p, MatrixPointer& entry);
    // Null when the entry is a Burton set.
    void applyAdd(Matrix* mp_p, double value);
    void applyDivide(Matrix* mp_p, double value);

    SymbolTable& registry() { return *symbolTable_pm; }

    // What Tab offers at the shell's prompts: the grammar's words and the
    // names in memory. For the terminal's line editor.
    Completer completer();

    // True once exit has decided to end the program.
    bool finished() const { return finished_m; }
    int exitStatus() const { return exitStatus_m; }

private:
    // Ends the loop after the current line with the given status.
    void finish(int status);
    // Saves every entry under its own name; false when any save failed.
    bool saveAll();

    Console& console_m;
    std::FILE* out_m;
    std::unique_ptr<SymbolTable> symbolTable_pm;
    const char* argPointer_pm;
    bool finished_m;
    int exitStatus_m;
};

#endif
