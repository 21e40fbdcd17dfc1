#ifndef KORUVEX_MATRIX_PEOPLE_PER_PAIR_LINES_H
#define KORUVEX_MATRIX_PEOPLE_PER_PAIR_LINES_H

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "matrix/no_value.h"
#include "matrix/square_table.h"

// Fewer people than this for a pair are worth a warning.
const int fewPeoplePerPair_c = 5;

// What a report of a sum over people, of whom some did not sort every
// object, says about it: one line on how its cells were made and by how
// many people each pair was sorted, then a "Warning: " line for the pairs
// sorted by fewer than fewPeoplePerPair_c people and one for the pairs
// without a value, each naming the first five (in row order). Nothing for
// a table whose pairs were all sorted by every person. Header only, so that
// every analysis can add them to its report.
inline std::string peoplePerPairLines(const SquareTable& table) {
    const int p = table.objects;
    const std::size_t cells = static_cast<std::size_t>(p) * static_cast<std::size_t>(p);
    // Rows added to a sum later leave it no longer a table of its pairs.
    if (table.counts.empty() || table.counts.size() != cells || table.cells.size() != cells) return "";
    int least = table.people, most = 0;
    std::vector<std::pair<int, int>> few, none;
    for (int a = 0; a < p; ++a) {
        for (int b = a + 1; b < p; ++b) {
            const int n = table.count(a, b);
            least = std::min(least, n);
            most = std::max(most, n);
            if (!hasValue(table.at(a, b)))
                none.emplace_back(a, b);
            else if (n < fewPeoplePerPair_c)
                few.emplace_back(a, b);
        }
    }
    if (p < 2) least = most = table.count(0, 0);
    const auto plural = [](std::size_t k, const char* one, const char* many) { return k == 1 ? one : many; };
    // The first five pairs, each as "a and b" with what follows it.
    const auto named = [&](const std::vector<std::pair<int, int>>& pairs, bool withCount) {
        std::string text;
        for (std::size_t k = 0; k < pairs.size() && k < 5; ++k) {
            const int a = pairs[k].first, b = pairs[k].second;
            text += (k == 0 ? ": " : ", ") + table.label(a + 1) + " and " + table.label(b + 1);
            if (withCount) text += " (" + std::to_string(table.count(a, b)) + ")";
        }
        return text + (pairs.size() > 5 ? ", ...\n" : "\n");
    };
    std::string lines = "Each cell is the sum over the people who sorted both objects, scaled to all " +
                        std::to_string(table.people) + "; pairs were sorted by between " + std::to_string(least) +
                        " and " + std::to_string(most) + " people\n";
    if (!few.empty())
        lines += "Warning: " + std::to_string(few.size()) + plural(few.size(), " pair was", " pairs were") +
                 " sorted by fewer than " + std::to_string(fewPeoplePerPair_c) + " people" + named(few, true);
    if (!none.empty())
        lines += "Warning: " + std::to_string(none.size()) + plural(none.size(), " pair has", " pairs have") +
                 " no value, as no one sorted both objects" + named(none, false);
    return lines;
}

#endif
