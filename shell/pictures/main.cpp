// Writes the pictures that every product of the table of verbs draws, of a
// few cases, into the folder named on the command line, for the picture
// check; prints the name of each picture it wrote, one a line. The cases:
// Ekman's colours (as proximities, without names), sixteen named aromas,
// 150 named objects, a large map of names that need escaping, a map too
// large for an element per cell, and the
// consensus of a small named study and of 200 unnamed people.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/heatmap/heat_map.h"
#include "analysis/test_data.h"
#include "base/output_file.h"
#include "matrix/no_value.h"
#include "shell/product.h"
#include "shell/verbs.h"

namespace {

// Writes the pictures of one product of one case: name.extension for
// each of its .svg files.
bool writePictures(const std::string& folder, const Product& product, const std::string& name,
                   const ProductInput& input) {
    const ProductOutput made = product.make(input);
    for (std::size_t k = 0; k < product.files.size() && k < made.files.size(); ++k) {
        const std::string& extension = product.files[k];
        if (extension.size() < 4 || extension.compare(extension.size() - 4, 4, ".svg") != 0) continue;
        const std::string file = folder + "/" + name + extension;
        if (!OutputFile::write(file.c_str(), made.files[k])) return false;
        std::printf("%s\n", file.c_str());
    }
    return true;
}

bool needs(const Product& product, Need need) {
    for (Need n : product.needs)
        if (n == need) return true;
    return false;
}

std::vector<std::pair<std::string, SquareTable>> squareCases() {
    int p = 0;
    std::vector<double> cells = analysistest::lowerTriangle("ekman.txt", p);
    std::vector<std::pair<std::string, SquareTable>> cases = {
        {"ekman", {p, std::move(cells), true, {}}},
        {"aromas", analysistest::aromaStudy()},
        {"many", analysistest::largeAromaStudy(15)},
    };
    // A large map without values, with names that need escaping.
    const int q = 150;
    std::vector<double> large(static_cast<std::size_t>(q) * q);
    std::vector<std::string> names;
    for (int r = 0; r < q; ++r) {
        names.push_back("Card <" + std::to_string(r + 1) + "> & co");
        for (int c = 0; c < q; ++c)
            large[static_cast<std::size_t>(r) * q + c] = (r * 7 + c * 7) % 13 + (r == c ? 20 : 0);
    }
    cases.push_back({"large", {q, large, true, names}});
    // A map too large for an element per cell: its cells are one image.
    const int w = imageAbove_c + 100;
    std::vector<double> blocks(static_cast<std::size_t>(w) * w);
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c) blocks[static_cast<std::size_t>(r) * w + c] = r % 8 == c % 8 ? 4 : (r + c) % 3;
    cases.push_back({"image", {w, blocks, true, {}}});
    return cases;
}

// For the products that take pairs without a value: a study with some, and
// a map of them too large for an element per cell.
std::vector<std::pair<std::string, SquareTable>> gapCases() {
    int p = 0;
    std::vector<double> cells = analysistest::lowerTriangle("kinship_gaps.txt", p);
    std::vector<std::pair<std::string, SquareTable>> cases = {{"gaps", {p, std::move(cells), false, {}}}};
    const int w = imageAbove_c + 100;
    std::vector<double> blocks(static_cast<std::size_t>(w) * w);
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c)
            blocks[static_cast<std::size_t>(r) * w + c] = r != c && (r + c) % 97 == 0 ? notSorted_c
                                                          : r % 8 == c % 8            ? 4
                                                                                      : (r + c) % 3;
    cases.push_back({"imagegaps", {w, blocks, true, {}}});
    return cases;
}

std::vector<std::pair<std::string, SortingTable>> sortingCases() {
    // People who mostly agree, one of them against the rest, with names
    // that need escaping and one too long to show whole.
    SortingTable named;
    named.people = 6;
    named.objects = 6;
    named.cells = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 1, 2, 3, 3,
                   1, 2, 2, 3, 3, 1, 1, 1, 2, 2, 2, 3, 1, 2, 1, 2, 1, 2};
    named.names.people = {"Ann & Bo", "<Cy>", "Dee", "A name far longer than any label can show", "Eve", "Fox"};
    SortingTable many;
    many.people = 200;
    many.objects = 12;
    for (int s = 0; s < many.people; ++s)
        for (int o = 0; o < many.objects; ++o) many.cells.push_back((o * (s % 5 + 2) + s) % (s % 4 + 2));
    return {{"named", named}, {"many", many}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: koruvex_pictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Matrix plain;
    bool ok = true;
    for (const Action& row : actions) {
        const Product* product = row.product();
        if (!product) continue;
        const bool gaps = needs(*product, need::finiteOrMissingCells);
        if (needs(*product, need::finiteCells) || gaps) {
            for (const auto& [name, table] : squareCases())
                ok = writePictures(folder, *product, name, {name, plain, table, SortingTable(), true}) && ok;
        }
        if (gaps)
            for (const auto& [name, table] : gapCases())
                ok = writePictures(folder, *product, name, {name, plain, table, SortingTable(), true}) && ok;
        if (needs(*product, need::finiteSortings) || needs(*product, need::finiteOrUnsortedSortings) ||
            needs(*product, need::pdfOrAggregate))
            for (const auto& [name, sortings] : sortingCases())
                ok = writePictures(folder, *product, name, {name, plain, SquareTable(), sortings}) && ok;
    }
    return ok ? 0 : 1;
}
