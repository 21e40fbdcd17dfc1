#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/characters.h"
#include "base/protected_files.h"
#include "input/table/table.h"
#include "measures/aggregate_matrix.h"
#include "shell/commands.h"
#include "shell/grammar.h"
#include "shell/out_of_memory.h"
#include "shell/session.h"

std::string matrixNameForFile(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::string::size_type dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    // What the prompt can name: letters, digits and "."; each run of
    // anything else (blanks, dashes, the bytes of a letter beyond ASCII)
    // becomes one ".".
    std::string name;
    bool inRun = false;
    for (char c : base) {
        if (isIdentifier(c)) {
            name.push_back(lowerAscii(c));
            inRun = false;
        } else if (!inRun) {
            name.push_back('.');
            inRun = true;
        }
    }
    // A name of dots alone ("." or "..") would be saved over the folder
    // itself, so no save of it could ever succeed.
    if (name.find_first_not_of('.') == std::string::npos) return "table";
    return name;
}

namespace {

// Why name cannot be the new matrix's: a matrix has it, the prompt would run
// a command, or a save of it would go to a table read (a file opened
// without an extension is named like itself).
enum class NameTaken { no, matrix, command, tableRead };

NameTaken nameTaken(Session& shell, std::string name, dev_t device, ino_t inode) {
    if (shell.registry().lookup(name)) return NameTaken::matrix;
    if (!parsePromptLine(name).commands.empty()) return NameTaken::command;
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && ((st.st_dev == device && st.st_ino == inode) || ProtectedFiles::covers(st)))
        return NameTaken::tableRead;
    return NameTaken::no;
}

const char* renamingLines(NameTaken why) {
    switch (why) {
        case NameTaken::command:
            return "'%s' is a command word at the prompt\n"
                   "koruvex has given the table being read in a new name: %s\n";
        case NameTaken::tableRead:
            return "A save of '%s' would replace a table read\n"
                   "koruvex has given the table being read in a new name: %s\n";
        default:
            return "A Matrix called '%s' already exists in memory\n"
                   "koruvex has given the table being read in a new name: %s\n";
    }
}

// The matrix a table read makes; a square table's cells move into it.
std::unique_ptr<Matrix> matrixOfTable(TableRead& read) {
    if (read.layout != TableRead::Layout::square) return std::move(read.pdf);
    std::unique_ptr<Matrix> matrix(new AggregateMatrix(std::move(read.square)));
    read.square = SquareTable();
    return matrix;
}

}  // namespace

std::string freeMatrixName(Session& shell, const std::string& base) {
    std::string name = base;
    for (int i = 1; nameTaken(shell, name, 0, 0) != NameTaken::no; ++i) name = base + std::to_string(i);
    return name;
}

void openCommand(Session& shell) {
    std::FILE* out = shell.out();
    std::string file = shell.argument();
    while (!file.empty() && isWhiteSpace(file.back())) file.pop_back();
    if (file.empty()) {
        std::fprintf(out, "Name the file of the table to open: open FILE\n");
        return;
    }
    // Memory running out while the table is read or made a matrix is a
    // refusal; the session goes on.
    const std::string tooLarge = "The table in '" + file + "' needs more memory than koruvex may have\n";
    TableRead read;
    if (!runWithinMemory([&] { read = readTable(file); })) {
        std::fputs(tooLarge.c_str(), out);
        return;
    }
    // Ctrl-C: the prompt says "Interrupted".
    if (read.interrupted) return;
    std::fputs(read.columnsLeftOut.c_str(), out);
    std::fputs(read.leftOut.c_str(), out);
    if (!read.ok()) {
        std::fputs(read.refusal.message().c_str(), out);
        return;
    }
    const std::string layout = read.layoutText();
    std::unique_ptr<Matrix> matrix;
    if (!runWithinMemory([&] { matrix = matrixOfTable(read); })) {
        std::fputs(tooLarge.c_str(), out);
        return;
    }
    std::fputs(read.partial.c_str(), out);
    std::fputs(read.blankedNames.c_str(), out);

    // The name the file gives if it is free, else with 1, 2, ... appended.
    const std::string base = matrixNameForFile(file);
    const NameTaken why = nameTaken(shell, base, read.device, read.inode);
    std::string name = base;
    for (int i = 1; nameTaken(shell, name, read.device, read.inode) != NameTaken::no; ++i)
        name = base + std::to_string(i);
    if (name != base) std::fprintf(out, renamingLines(why), base.c_str(), name.c_str());

    const Dimentions d = matrix->getDimentions();
    if (read.layout == TableRead::Layout::square)
        std::fprintf(out, "Read a table of %d objects from '%s' (%s)\n", d.rows, file.c_str(), layout.c_str());
    else
        std::fprintf(out, "Read %d sortings of %d objects from '%s' (%s)\n", d.rows, d.columns, file.c_str(),
                     layout.c_str());
    std::fprintf(out, "The version in memory is called '%s'\n", name.c_str());
    std::fputs(read.warnings.c_str(), out);
    shell.registry().insert(name, MatrixPointer(std::move(matrix)));
    shell.readTables().add(read.device, read.inode);
}
