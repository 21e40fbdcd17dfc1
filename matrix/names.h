#ifndef KORUVEX_MATRIX_NAMES_H
#define KORUVEX_MATRIX_NAMES_H

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/name_or_number.h"

// A list of names, held once and shared by every value that carries it: a
// copy is a reference to the same names, so a study's names reach its
// tables, results and pictures without being copied. It reads as the
// std::vector it holds; a change makes the list its own first.
class NameList {
public:
    typedef std::vector<std::string>::const_iterator const_iterator;
    typedef const_iterator iterator;
    typedef std::string value_type;

    NameList() = default;
    NameList(std::vector<std::string> names)  // NOLINT: a list reads as its names
        : names_m(std::make_shared<std::vector<std::string>>(std::move(names))) {}
    NameList(std::initializer_list<std::string> names) : names_m(std::make_shared<std::vector<std::string>>(names)) {}

    operator const std::vector<std::string>&() const { return list(); }  // NOLINT
    const std::vector<std::string>& list() const { return names_m ? *names_m : none(); }

    std::size_t size() const { return names_m ? names_m->size() : 0; }
    bool empty() const { return size() == 0; }
    const std::string& operator[](std::size_t k) const { return (*names_m)[k]; }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }

    std::string& operator[](std::size_t k) { return own()[k]; }
    void push_back(std::string name) { own().push_back(std::move(name)); }
    void clear() { names_m.reset(); }

    // True when both hold the very same list, not only equal names.
    bool sharesWith(const NameList& other) const { return names_m && names_m == other.names_m; }

    friend bool operator==(const NameList& a, const NameList& b) { return a.list() == b.list(); }
    friend bool operator!=(const NameList& a, const NameList& b) { return !(a == b); }
    friend bool operator==(const NameList& a, const std::vector<std::string>& b) { return a.list() == b; }
    friend bool operator==(const std::vector<std::string>& a, const NameList& b) { return a == b.list(); }
    friend bool operator!=(const NameList& a, const std::vector<std::string>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<std::string>& a, const NameList& b) { return !(a == b); }

private:
    static const std::vector<std::string>& none() {
        static const std::vector<std::string> empty;
        return empty;
    }
    std::vector<std::string>& own() {
        if (!names_m)
            names_m = std::make_shared<std::vector<std::string>>();
        else if (names_m.use_count() > 1)
            names_m = std::make_shared<std::vector<std::string>>(*names_m);
        return *names_m;
    }

    std::shared_ptr<std::vector<std::string>> names_m;
};

inline std::string nameOrNumber(const NameList& names, int k) { return nameOrNumber(names.list(), k); }

// The names a study brings: of its objects (the columns of a PDF matrix,
// the rows and columns of a square one) and of its people (the rows of a
// PDF matrix). Either list is empty when there are no such names, and
// otherwise holds one name per object or person, in order.
struct Names {
    NameList objects;
    NameList people;

    bool empty() const { return objects.empty() && people.empty(); }
    // Object k (1-based): its name, or its number when there are no names.
    std::string objectLabel(int k) const { return nameOrNumber(objects, k); }
    std::string personLabel(int k) const { return nameOrNumber(people, k); }
    // What show adds for a matrix or set of p objects with object names:
    // "Objects:", then "  <number> <name>" per object. Nothing without.
    std::string objectsText(int p) const {
        std::string text;
        if (objects.empty()) return text;
        text += "Objects:\n";
        for (int k = 1; k <= p; ++k) text += "  " + std::to_string(k) + " " + objectLabel(k) + "\n";
        return text;
    }
};

#endif
