#ifndef KORUVEX_ANALYSIS_TEST_DATA_H
#define KORUVEX_ANALYSIS_TEST_DATA_H

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/random_generator.h"
#include "matrix/square_table.h"

namespace analysistest {

// A square matrix (p x p, row-major, zero diagonal) from a fixture of
// analysis/testdata/ holding its lower triangle, one row per line from row
// 2 on; each value v becomes offset - v when flip is set, and "NA" (a pair
// without a value) a NaN.
inline std::vector<double> lowerTriangle(const std::string& name, int& p, bool flip = false, double offset = 0) {
    std::ifstream in(std::string(KORUVEX_ANALYSIS_TESTDATA) + "/" + name);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::vector<double> row;
        for (std::string token; s >> token;) {
            double v = std::numeric_limits<double>::quiet_NaN();
            if (token != "NA") std::istringstream(token) >> v;
            row.push_back(flip ? offset - v : v);
        }
        if (!row.empty()) rows.push_back(row);
    }
    p = static_cast<int>(rows.size()) + 1;
    std::vector<double> m(static_cast<std::size_t>(p) * p, 0.0);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) m[r * p + c] = m[c * p + r] = rows[r - 1][c];
    return m;
}

// A matrix from a function of the pair (r > c), mirrored.
template <typename F>
std::vector<double> matrixOf(int p, F f) {
    std::vector<double> m(static_cast<std::size_t>(p) * p, 0.0);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) m[r * p + c] = m[c * p + r] = f(r, c);
    return m;
}

// The M1 aggregate (read as proximities) of a made-up free-sorting study of
// named objects: each of people people sorts the objects by family, joins
// some families into one pile and puts one object in ten on a pile at
// random, as real sorters do.
inline SquareTable sortingStudy(const std::vector<std::string>& names, const std::vector<int>& family, int people,
                                std::uint64_t seed) {
    const int p = static_cast<int>(names.size());
    int families = 0;
    for (int f : family) families = std::max(families, f + 1);
    Generator g(seed);
    SquareTable t{p, std::vector<double>(static_cast<std::size_t>(p) * p, 0.0), true, names};
    for (int person = 0; person < people; ++person) {
        std::vector<int> pileOf(families);
        for (int f = 0; f < families; ++f) pileOf[f] = g.uniform() < 0.25 && f > 0 ? pileOf[f - 1] : f;
        std::vector<int> pile(p);
        for (int i = 0; i < p; ++i)
            pile[i] = g.uniform() < 0.1 ? static_cast<int>(g.next() % families) : pileOf[family[i]];
        for (int r = 0; r < p; ++r)
            for (int c = 0; c < p; ++c)
                if (pile[r] == pile[c]) t.cells[static_cast<std::size_t>(r) * p + c] += 1;
    }
    return t;
}

// Sixteen aromas in five families, with a comma, quotes, "&", "<", accents
// and one name too long for a picture among their names.
inline SquareTable aromaStudy() {
    const std::vector<std::string> names = {"Raspberry",
                                            "Strawberry",
                                            "Lemon",
                                            "Black pepper",
                                            "Clove",
                                            "Cinnamon",
                                            "Crème brûlée",
                                            "Vanilla",
                                            "Caramel",
                                            "Rose",
                                            "Jasmine",
                                            "Violet",
                                            "Sea salt, smoked",
                                            "\"Barnyard\"",
                                            "Leather & <tobacco>",
                                            "Freshly cut grass after the summer rain"};
    const std::vector<int> family = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4};
    return sortingStudy(names, family, 31, 18);
}

// A larger study: families of ten, named after the family's aroma and a
// word for its kind ("Roasted hazelnut").
inline SquareTable largeAromaStudy(int families) {
    const char* nouns[] = {"raspberry", "black pepper", "vanilla", "cinnamon", "rose",     "lemon",
                           "mushroom",  "oak",          "honey",   "coffee",   "mint",     "leather",
                           "hazelnut",  "tobacco",      "apricot", "smoke",    "cut grass"};
    const char* kinds[] = {"Fresh", "Dried", "Roasted", "Candied", "Smoked", "Burnt", "Sweet", "Wild", "Ripe", "Sour"};
    std::vector<std::string> names;
    std::vector<int> family;
    for (int f = 0; f < families; ++f)
        for (const char* kind : kinds) {
            names.push_back(std::string(kind) + " " + nouns[f % 17] +
                            (f >= 17 ? " " + std::to_string(f / 17 + 1) : ""));
            family.push_back(f);
        }
    return sortingStudy(names, family, 40, 120 + families);
}

}  // namespace analysistest

#endif
