#ifndef KORUVEX_BASE_NAME_OR_NUMBER_H
#define KORUVEX_BASE_NAME_OR_NUMBER_H

#include <string>
#include <vector>

// An object or a person goes by its name, or by its number (1-based) when
// it has none: an empty name would print as nothing, and numbers are what
// a study without names shows.
inline std::string nameOrNumber(const std::string& name, int number) {
    return name.empty() ? std::to_string(number) : name;
}

// Object or person k (1-based) of a list of names: its name, or its number
// when the list has none for it.
inline std::string nameOrNumber(const std::vector<std::string>& names, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= names.size()
               ? nameOrNumber(names[static_cast<std::size_t>(k) - 1], k)
               : std::to_string(k);
}

#endif
