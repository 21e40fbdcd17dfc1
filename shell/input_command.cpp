#include <memory>
#include <string>

#include "input/dialogues.h"
#include "shell/commands.h"
#include "shell/session.h"

namespace {

// The registry as the input dialogues see it.
class DialogueRegistry : public InputRegistry {
public:
    explicit DialogueRegistry(SymbolTable& table) : table_m(table) {}
    bool contains(std::string& name) override { return table_m.lookup(name) != nullptr; }
    Matrix* findMatrix(std::string& name, bool& isSet) override {
        MatrixPointer* entry = table_m.lookup(name);
        isSet = entry && entry->which() == burtonMatrices_c;
        return entry ? entry->matrix() : nullptr;
    }
    bool insert(std::string& name, std::unique_ptr<Matrix> matrix) override {
        return table_m.insert(name, MatrixPointer(std::move(matrix)));
    }

private:
    SymbolTable& table_m;
};

}  // namespace

void inputCommand(Session& shell) {
    DialogueRegistry registry(shell.registry());
    if (inputCommand(shell.console(), registry) == DialogueEnd::exitAsked) exitCommand(shell);
}
