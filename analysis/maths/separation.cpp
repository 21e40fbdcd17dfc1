#include "analysis/maths/separation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/disjoint_sets.h"
#include "base/name_or_number.h"

Separation findSeparation(const SquareTable& table) {
    const int p = table.objects;
    Separation result;
    if (p < 3) return result;
    auto oriented = [&](int r, int c) { return table.proximity ? -table.at(r, c) : table.at(r, c); };
    // Over the pairs with a value. A pair without one (NaN) is not known to
    // be at the least-alike value, so it never separates its objects.
    double least = -HUGE_VAL;
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) least = std::max(least, oriented(r, c));
    bool tied = true;
    for (int r = 1; r < p && tied; ++r)
        for (int c = 0; c < r; ++c) tied = tied && !(oriented(r, c) < least);
    if (tied) return result;
    // The components of the graph of pairs more alike than the least.
    std::vector<int> parent = singletons(p);
    auto root = [&](int i) { return rootOf(parent, i); };
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c)
            if (!(oriented(r, c) >= least)) parent[root(r)] = root(c);
    std::vector<std::vector<int>> components(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) components[root(i)].push_back(i);
    for (const std::vector<int>& members : components) {
        if (members.size() == 1) result.isolated.push_back(members[0]);
        if (members.size() > 1) result.blocks.push_back(members);
    }
    if (result.blocks.size() < 2) result.blocks.clear();
    std::sort(result.blocks.begin(), result.blocks.end());
    return result;
}

std::string wrappedList(const std::string& lead, const std::vector<std::string>& items) {
    std::string out, text = lead;
    for (const std::string& item : items) {
        if (text.size() + 1 + item.size() > 80 && text.size() > 2) {
            out += text + "\n";
            text = " ";
        }
        text += " " + item;
    }
    return out + text + "\n";
}

std::vector<std::string> objectItems(const std::vector<int>& objects, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (int i : objects) {
        const bool named = static_cast<std::size_t>(i) < names.size();
        out.push_back(nameOrNumber(names, i + 1));
        // A name may hold blanks: names are told apart by "; ", as in the
        // clustering report.
        if (named && out.size() < objects.size()) out.back() += ";";
    }
    return out;
}

std::string separationWarnings(const Separation& separation, const std::vector<std::string>& names) {
    std::string out;
    if (!separation.isolated.empty())
        out += wrappedList(separation.isolated.size() == 1
                               ? "Warning: at the least-alike value to every other object, this object:"
                               : "Warning: at the least-alike value to every other object, these objects:",
                           objectItems(separation.isolated, names));
    if (!separation.blocks.empty()) {
        out += "Warning: these " + std::to_string(separation.blocks.size()) +
               " blocks are at the least-alike value to each other:\n";
        for (std::size_t b = 0; b < separation.blocks.size(); ++b)
            out += wrappedList("  block " + std::to_string(b + 1) + ":", objectItems(separation.blocks[b], names));
    }
    return out;
}
