#include <sys/stat.h>

#include <memory>
#include <string>

#include "input/dialogues.h"
#include "shell/commands.h"
#include "shell/grammar.h"
#include "shell/session.h"

namespace {

// A name the prompt can type: letters, digits and "." alone.
bool promptCanType(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!isIdentifier(c)) return false;
    return true;
}

// The registry as the input dialogues see it.
class DialogueRegistry : public InputRegistry {
public:
    explicit DialogueRegistry(Session& shell) : shell_m(shell), table_m(shell.registry()) {}
    bool contains(std::string& name) override { return table_m.lookup(name) != nullptr; }
    Matrix* findMatrix(std::string& name, bool& isSet) override {
        MatrixPointer* entry = table_m.lookup(name);
        isSet = entry && entry->which() == burtonMatrices_c;
        return entry ? entry->matrix() : nullptr;
    }
    bool insert(std::string& name, std::unique_ptr<Matrix> matrix) override {
        return table_m.insert(name, MatrixPointer(std::move(matrix)));
    }
    std::string nameForUntypableFile(const std::string& file) override {
        return promptCanType(file) ? std::string() : freeMatrixName(shell_m, matrixNameForFile(file));
    }
    void keepFile(const struct stat& st) override { shell_m.readTables().add(st.st_dev, st.st_ino); }

private:
    Session& shell_m;
    SymbolTable& table_m;
};

}  // namespace

void inputCommand(Session& shell) {
    DialogueRegistry registry(shell);
    if (inputCommand(shell.console(), registry) == DialogueEnd::exitAsked) exitCommand(shell);
}
