// Writes the pictures of small cases into the folder named on the command
// line, for the picture check: Ekman's colours (as proximities, without
// names), sixteen named aromas, 150 named objects, two large heat maps, and
// the consensus of a small named study and of 200 unnamed people.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/consensus/consensus.h"
#include "analysis/heatmap/heat_map.h"
#include "analysis/scaling/scaling.h"
#include "analysis/test_data.h"

namespace {

void write(const std::string& folder, const std::string& name, const SquareTable& table) {
    std::ofstream(folder + "/" + name + ".scale.svg") << scaleSvg(scale(table));
    std::ofstream(folder + "/" + name + ".cluster.svg") << clusterSvg(cluster(table));
    std::ofstream(folder + "/" + name + ".heatmap.svg") << heatMapSvg(table, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: analysis_pictures FOLDER\n");
        return 2;
    }
    int p = 0;
    const std::vector<double> cells = analysistest::lowerTriangle("ekman.txt", p);
    const std::string folder = argv[1];
    write(folder, "ekman", {p, cells, true, {}});
    write(folder, "aromas", analysistest::aromaStudy());
    write(folder, "many", analysistest::largeAromaStudy(15));
    // A large map without values, with names that need escaping., with names that need escaping.
    const int q = 150;
    std::vector<double> large(static_cast<std::size_t>(q) * q);
    std::vector<std::string> names;
    for (int r = 0; r < q; ++r) {
        names.push_back("Card <" + std::to_string(r + 1) + "> & co");
        for (int c = 0; c < q; ++c)
            large[static_cast<std::size_t>(r) * q + c] = (r * 7 + c * 7) % 13 + (r == c ? 20 : 0);
    }
    std::ofstream(folder + "/large.heatmap.svg") << heatMapSvg({q, large, true, names}, 0);
    // A map too large for an element per cell: its cells are one image.
    const int w = imageAbove_c + 100;
    std::vector<double> blocks(static_cast<std::size_t>(w) * w);
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c) blocks[static_cast<std::size_t>(r) * w + c] = r % 8 == c % 8 ? 4 : (r + c) % 3;
    std::ofstream(folder + "/image.heatmap.svg") << heatMapSvg({w, blocks, true, {}}, 0);
    // People who mostly agree, one of them against the rest, with names
    // that need escaping and one too long to show whole.
    SortingTable named;
    named.people = 6;
    named.objects = 6;
    named.cells = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 1, 2, 3, 3,
                   1, 2, 2, 3, 3, 1, 1, 1, 2, 2, 2, 3, 1, 2, 1, 2, 1, 2};
    named.names.people = {"Ann & Bo", "<Cy>", "Dee", "A name far longer than any label can show", "Eve", "Fox"};
    std::ofstream(folder + "/named.consensus.svg") << consensusSvg(consensus(named));
    SortingTable many;
    many.people = 200;
    many.objects = 12;
    for (int s = 0; s < many.people; ++s)
        for (int o = 0; o < many.objects; ++o) many.cells.push_back((o * (s % 5 + 2) + s) % (s % 4 + 2));
    std::ofstream(folder + "/many.consensus.svg") << consensusSvg(consensus(many));
    return 0;
}
