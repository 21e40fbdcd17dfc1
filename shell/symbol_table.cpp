#include "shell/symbol_table.h"

#include "base/characters.h"
#include "base/interruption.h"
#include "matrix/people_per_pair_lines.h"

Matrix* MatrixPointer::matrix() const {
    const auto* m = std::get_if<std::unique_ptr<Matrix>>(&content_m);
    return m ? m->get() : nullptr;
}

BurtonMatrixData* MatrixPointer::bmd() const {
    const auto* set = std::get_if<std::unique_ptr<BurtonMatrixData>>(&content_m);
    return set ? set->get() : nullptr;
}

void MatrixPointer::show(std::FILE* out) const {
    if (Matrix* m = matrix()) {
        m->show(3, out);
        // Ctrl-C stopped the cells: the names would follow a cut table.
        if (!interrupted()) std::fputs(m->names().objectsText(m->getDimentions().columns).c_str(), out);
        // A sum of incomplete sortings says how its cells were made.
        if (!interrupted() && !m->pairCounts().empty()) std::fputs(peoplePerPairLines(m->squareTable()).c_str(), out);
    } else {
        bmd()->show(out);
        if (!interrupted()) std::fputs(bmd()->names().objectsText(bmd()->getNumberOfObjects()).c_str(), out);
    }
}

Status MatrixPointer::save(const char* name) const {
    if (Matrix* m = matrix()) return m->save(name);
    return bmd()->save(name);
}

void SymbolTable::strlwr(std::string& str) {
    for (char& c : str) c = lowerAscii(c);
}

// std::string compares its chars as unsigned bytes (char_traits<char>), so
// the map's order is the byte order of the lowered names.
MatrixPointer* SymbolTable::lookup(std::string& name) {
    strlwr(name);
    auto found = entries_m.find(name);
    // The pointer stays valid while other entries come and go, since std::map does not move its
    // elements.
    return found == entries_m.end() ? nullptr : &found->second;
}

bool SymbolTable::insert(std::string& name, MatrixPointer&& entry) {
    strlwr(name);
    // Tested before the move, so a refused entry is left untouched.
    if (entries_m.count(name) != 0) return false;
    entries_m.emplace(name, std::move(entry));
    return true;
}

void SymbolTable::removeNode(const std::string& name) {
    std::string wanted = name;
    strlwr(wanted);
    entries_m.erase(wanted);
}

void SymbolTable::show(std::FILE* out) const {
    for (const Node& node : entries_m) std::fprintf(out, "%s\n", node.first.c_str());
}

void SymbolTable::getAllNames(std::vector<std::string>& names_ap) const {
    names_ap.clear();
    for (const Node& node : entries_m) names_ap.push_back(node.first);
}
