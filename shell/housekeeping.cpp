#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "burton/burton_matrix_data.h"
#include "input/dialogues.h"
#include "shell/koruvex.h"
#include "text/characters.h"
#include "text/interruption.h"

namespace {

const char* const helpText_c =
    "You may enter various keywords at the prompt to invoke certain actions\n"
    "as listed below. Note that commands are not case-sensitive so Exit eXiT exIT\n"
    "EXIT EXit etc... are all the same. All will cause the program to end\n"
    "\n"
    "help          - provides this help text (but you already know that)\n"
    "list          - list the names of all current matrices that are in memory\n"
    "show          - display the contents of a matrix that is in memory\n"
    "input         - enter a PDF or ANTHROPAC matrix from a file or manually\n"
    "                or ADD further replications/sortings to a matrix in memory\n"
    "saveall       - save all matrices in memory to disk\n"
    "dos           - execute a DOS command (Eg: dos dir/w)\n"
    "remove        - remove a single matrix from memory\n"
    "\n"
    "exit          - entering the string 'exit' lets you exit the program\n"
    "                and gives you the option of saving all your matrices to disk\n";

char firstNonBlank(const std::string& text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return c;
    return '\0';
}

}  // namespace

void Koruvex::exitCommand() {
    if (symbolTable_pm->getTotal() == 0) {
        finish(0);
        return;
    }
    const char* question = "Would you like to save all data into files before you exit [y/n]? ";
    std::fprintf(out_m, "%s", question);
    std::string reply;
    // No reply at all (the end of input) counts as the default: save all.
    bool answered = console_m.readLine(reply, question);
    // Ctrl-C leaves the question: back at the prompt, nothing saved.
    if (!answered && interrupted()) return;
    if (answered && (firstNonBlank(reply) == 'n' || firstNonBlank(reply) == 'N')) {
        std::fprintf(out_m, "Goodbye\n");
        finish(0);
        return;
    }
    if (saveAll()) {
        finish(0);
    } else if (console_m.ended()) {
        // No prompt can follow; the same after an interrupted save.
        finish(1);
    } else if (!interrupted()) {
        // Ending now would lose the matrices that were not saved.
        std::fprintf(out_m, "Not every matrix could be saved - returning to the prompt\n");
    }
}

void Koruvex::helpCommand() { std::fprintf(out_m, "%s", helpText_c); }

void Koruvex::listCommand() { symbolTable_pm->show(out_m); }

void Koruvex::showCommand() {
    if (*argPointer_pm == '\0') {
        std::fprintf(out_m, "Error: You did not enter the name of a matrix to show\n");
        return;
    }
    std::string name(argPointer_pm);
    MatrixPointer* entry = symbolTable_pm->lookup(name);
    if (!entry) {
        std::fprintf(out_m, "Could not find a matrix called '%s'\n", name.c_str());
    } else {
        entry->show(out_m);
    }
}

void Koruvex::removeCommand() {
    if (*argPointer_pm == '\0') {
        std::fprintf(out_m, "You did not enter the name of a matrix to remove\nYou should enter 'remove matrixName'\n");
        return;
    }
    std::string name(argPointer_pm);
    if (!symbolTable_pm->lookup(name)) {
        std::fprintf(out_m, "Could not find a matrix called '%s'\n", name.c_str());
        return;
    }
    symbolTable_pm->removeNode(name);
}

bool Koruvex::saveAll() {
    std::vector<std::string> names_ap;
    symbolTable_pm->getAllNames(names_ap);
    bool allSaved = true;
    for (std::string& name : names_ap) {
        // After Ctrl-C the files saved so far stay; no further one is begun.
        if (interrupted()) return false;
        if (!applySave(name, *symbolTable_pm->lookup(name))) allSaved = false;
    }
    return allSaved;
}

void Koruvex::saveallCommand() { saveAll(); }

void Koruvex::dosCommand() {
    // Running the line is the command's whole job; its result is the
    // interpreter's to report.
    // The command starts with the signals as the user's shell gives them:
    // the file size signal that koruvex ignores is not ignored there.
    void (*fileSizeSignal)(int) = std::signal(SIGXFSZ, SIG_DFL);
    int ignored = console_m.runCommandLine(argPointer_pm);
    (void)ignored;
    std::signal(SIGXFSZ, fileSizeSignal);
}

bool Koruvex::applySave(std::string& name_p, MatrixPointer& entry) {
    bool saved = entry.save(name_p.c_str(), out_m);
    if (saved) std::fprintf(out_m, "Saved '%s' to disk (Hint: to see listing, try 'dos dir')\n", name_p.c_str());
    return saved;
}
