#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/characters.h"
#include "base/interruption.h"
#include "shell/commands.h"
#include "shell/operations.h"
#include "shell/session.h"
#include "shell/verbs.h"

namespace {

// The help text's opening lines; each command's lines follow from its row.
const char* const helpOpening_c =
    "You may enter various keywords at the prompt to invoke certain actions\n"
    "as listed below. Note that commands are not case-sensitive so Exit eXiT exIT\n"
    "EXIT EXit etc... are all the same. All will cause the program to end\n"
    "\n";

char firstNonBlank(const std::string& text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return c;
    return '\0';
}

}  // namespace

void exitCommand(Session& shell) {
    std::FILE* out = shell.out();
    if (shell.registry().getTotal() == 0) {
        shell.finish(0);
        return;
    }
    const char* question = "Would you like to save all data into files before you exit [y/n]? ";
    std::fprintf(out, "%s", question);
    std::string reply;
    // No reply at all (the end of input) counts as the default: save all.
    bool answered = shell.console().readLine(reply, question);
    // Ctrl-C leaves the question: back at the prompt, nothing saved.
    if (!answered && interrupted()) return;
    if (answered && (firstNonBlank(reply) == 'n' || firstNonBlank(reply) == 'N')) {
        std::fprintf(out, "Goodbye\n");
        shell.finish(0);
        return;
    }
    if (saveAll(shell)) {
        shell.finish(0);
    } else if (shell.console().ended()) {
        // No prompt can follow; the same after an interrupted save.
        shell.finish(1);
    } else if (!interrupted()) {
        // Ending now would lose the matrices that were not saved.
        std::fprintf(out, "Not every matrix could be saved - returning to the prompt\n");
    }
}

void helpCommand(Session& shell) {
    std::fputs(helpOpening_c, shell.out());
    for (const Action& row : actions)
        if (const Command* command = row.command()) std::fputs(command->help, shell.out());
}

void listCommand(Session& shell) { shell.registry().show(shell.out()); }

void showCommand(Session& shell) {
    if (*shell.argument() == '\0') {
        std::fprintf(shell.out(), "Error: You did not enter the name of a matrix to show\n");
        return;
    }
    std::string name(shell.argument());
    MatrixPointer* entry = shell.registry().lookup(name);
    if (!entry) {
        std::fprintf(shell.out(), "Could not find a matrix called '%s'\n", name.c_str());
    } else {
        entry->show(shell.out());
    }
}

void removeCommand(Session& shell) {
    if (*shell.argument() == '\0') {
        std::fprintf(shell.out(),
                     "You did not enter the name of a matrix to remove\nYou should enter 'remove matrixName'\n");
        return;
    }
    std::string name(shell.argument());
    if (!shell.registry().lookup(name)) {
        std::fprintf(shell.out(), "Could not find a matrix called '%s'\n", name.c_str());
        return;
    }
    shell.registry().removeNode(name);
}

bool saveAll(Session& shell) {
    std::vector<std::string> names_ap;
    shell.registry().getAllNames(names_ap);
    bool allSaved = true;
    for (std::string& name : names_ap) {
        // After Ctrl-C the files saved so far stay; no further one is begun.
        if (interrupted()) return false;
        if (!applySave(shell, name, *shell.registry().lookup(name))) allSaved = false;
    }
    return allSaved;
}

void saveallCommand(Session& shell) { saveAll(shell); }

void dosCommand(Session& shell) {
    // Running the line is the command's whole job; its result is the
    // interpreter's to report.
    // The command starts with the signals as the user's shell gives them:
    // the file size signal that koruvex ignores is not ignored there.
    void (*fileSizeSignal)(int) = std::signal(SIGXFSZ, SIG_DFL);
    int ignored = shell.console().runCommandLine(shell.argument());
    (void)ignored;
    std::signal(SIGXFSZ, fileSizeSignal);
}
