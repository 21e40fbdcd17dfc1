#ifndef KORUVEX_INPUT_DIALOGUES_H
#define KORUVEX_INPUT_DIALOGUES_H

#include <sys/stat.h>

#include <memory>
#include <string>

#include "base/console.h"
#include "matrix/matrix.h"

// What the input dialogues need of the registry of named matrices. Every
// name is lowered in place, as the registry does on each look-up.
class InputRegistry {
public:
    // True when an entry of that name exists.
    virtual bool contains(std::string& name) = 0;
    // The single matrix called name; null when there is no such entry or it
    // is a Burton set (isSet then tells which).
    virtual Matrix* findMatrix(std::string& name, bool& isSet) = 0;
    // False, with the matrix released, when the name is taken.
    virtual bool insert(std::string& name, std::unique_ptr<Matrix> matrix) = 0;
    // For a file whose name the prompt cannot type (a character other than
    // a letter, a digit or "."): the free name that open gives the table of
    // such a file. Empty for a name the prompt can type.
    virtual std::string nameForUntypableFile(const std::string& file) = 0;
    // No save, export or picture may replace the file st describes while
    // the session lives.
    virtual void keepFile(const struct stat& st) = 0;

protected:
    ~InputRegistry() = default;
};

// How a dialogue ended: done, or with the answer exit, which the shell
// answers by running its exit command.
enum class DialogueEnd { done, exitAsked };

// The input command's first menu (PDF or ANTHROPAC), then that dialogue.
DialogueEnd inputCommand(Console& console, InputRegistry& registry);
// The menus of PDF (pdf_rows.h) and ANTHROPAC (anthropac.h) input: from a file, typed as a new
// matrix, or typed onto a matrix in memory.
DialogueEnd inputPdfCommand(Console& console, InputRegistry& registry);
DialogueEnd inputAnthropacCommand(Console& console, InputRegistry& registry);

#endif
