#include <cstdio>
#include <memory>
#include <string>

#include "base/characters.h"
#include "input/table/table.h"
#include "measures/aggregate_matrix.h"
#include "shell/commands.h"
#include "shell/grammar.h"
#include "shell/koruvex.h"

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

void openCommand(Koruvex& shell) {
    std::FILE* out = shell.out();
    std::string file = shell.argument();
    while (!file.empty() && isWhiteSpace(file.back())) file.pop_back();
    if (file.empty()) {
        std::fprintf(out, "Name the file of the table to open: open FILE\n");
        return;
    }
    TableRead read = readTable(file);
    std::fputs(read.leftOut.c_str(), out);
    if (!read.ok()) {
        std::fputs(read.refusal.c_str(), out);
        return;
    }

    // The name the file gives if it is free, else with 1, 2, ... appended.
    // A name that is a prefix of a command word (a file list.csv) is not
    // free either: the prompt would run the command, never reach the matrix.
    const std::string base = matrixNameForFile(file);
    const bool command = !parsePromptLine(base).commands.empty();
    std::string name = base;
    for (int i = 1; shell.registry().lookup(name) || !parsePromptLine(name).commands.empty(); ++i)
        name = base + std::to_string(i);
    if (name != base)
        std::fprintf(out,
                     command ? "'%s' is a command word at the prompt\n"
                               "koruvex has given the table being read in a new name: %s\n"
                             : "A Matrix called '%s' already exists in memory\n"
                               "koruvex has given the table being read in a new name: %s\n",
                     base.c_str(), name.c_str());

    std::unique_ptr<Matrix> matrix;
    if (read.layout == TableRead::Layout::square) {
        matrix.reset(new AggregateMatrix(read.square));
        std::fprintf(out, "Read a table of %d objects from '%s' (%s)\n", read.square.objects, file.c_str(),
                     read.layoutText());
    } else {
        const Dimentions d = read.pdf->getDimentions();
        std::fprintf(out, "Read %d sortings of %d objects from '%s' (%s)\n", d.rows, d.columns, file.c_str(),
                     read.layoutText());
        matrix = std::move(read.pdf);
    }
    std::fprintf(out, "The version in memory is called '%s'\n", name.c_str());
    shell.registry().insert(name, MatrixPointer(std::move(matrix)));
    shell.readTables().add(read.device, read.inode);
}
