#include "shell/symbol_table.h"

#include <cstdio>
#include <cstring>

#include "text/characters.h"

MatrixPointer::~MatrixPointer() {
    delete matrix_pm;
    delete bmd_pm;
}

namespace {

// Byte order of the stored (lower-case) keys, bytes taken as unsigned.
int compareKeys(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

Node* findNode(Node* node_p, const std::string& key) {
    while (node_p) {
        int c = compareKeys(key, node_p->key_pm);
        if (c == 0) return node_p;
        node_p = c < 0 ? node_p->left_pm : node_p->right_pm;
    }
    return nullptr;
}

// In-order walk without recursion: a table rebuilt by removeNode is one
// long chain of right children.
template <typename Visit>
void inOrder(const Node* node_p, Visit visit) {
    std::vector<const Node*> pending;
    while (node_p || !pending.empty()) {
        while (node_p) {
            pending.push_back(node_p);
            node_p = node_p->left_pm;
        }
        node_p = pending.back();
        pending.pop_back();
        visit(node_p);
        node_p = node_p->right_pm;
    }
}

// Visits every node of the subtree, each after its children have been put
// aside, so visit may release the node.
template <typename Visit>
void eachNode(Node* node_p, Visit visit) {
    std::vector<Node*> pending;
    if (node_p) pending.push_back(node_p);
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        if (n->left_pm) pending.push_back(n->left_pm);
        if (n->right_pm) pending.push_back(n->right_pm);
        visit(n);
    }
}

}  // namespace

SymbolTable::SymbolTable() : root_pm(nullptr), current_pm(nullptr), total_m(0) {}

SymbolTable::~SymbolTable() {
    eachNode(root_pm, [](Node* n) {
        delete n->matrix_p;
        delete n;
    });
}

void SymbolTable::strlwr(std::string& str) {
    for (char& c : str) c = lowerAscii(c);
}

MatrixPointer* SymbolTable::lookup(std::string& name) {
    strlwr(name);
    Node* node_p = findNode(root_pm, name);
    return node_p ? node_p->matrix_p : nullptr;
}

bool SymbolTable::insert(std::string& name, MatrixPointer* p) {
    strlwr(name);
    current_pm = root_pm;
    Node** slot = &root_pm;
    while (*slot) {
        int c = compareKeys(name, (*slot)->key_pm);
        if (c == 0) return false;
        slot = c < 0 ? &(*slot)->left_pm : &(*slot)->right_pm;
    }
    Node* node_p = new Node;
    node_p->key_pm = name;
    node_p->matrix_p = p;
    *slot = node_p;
    ++total_m;
    return true;
}

SymbolTable* SymbolTable::removeNode(const std::string& name) {
    std::string wanted = name;
    strlwr(wanted);
    std::vector<std::string> names_ap;
    getAllNames(root_pm, names_ap);
    SymbolTable* newTable_p = new SymbolTable;
    for (std::string& key : names_ap) {
        Node* node_p = findNode(root_pm, key);
        MatrixPointer* record = node_p->matrix_p;
        node_p->matrix_p = nullptr;  // the record moves on or is released here
        if (key == wanted) delete record;
        else newTable_p->insert(key, record);
    }
    return newTable_p;
}

void SymbolTable::show() const {
    inOrder(root_pm, [](const Node* node_p) { std::printf("%s\n", node_p->key_pm.c_str()); });
}

void SymbolTable::getAllNames(const Node* node_p, std::vector<std::string>& names_ap) const {
    names_ap.clear();
    inOrder(node_p, [&names_ap](const Node* n) { names_ap.push_back(n->key_pm); });
}

void SymbolTable::removeMatrices(Node* node_p) {
    eachNode(node_p, [](Node* n) {
        delete n->matrix_p;
        n->matrix_p = nullptr;
    });
}
