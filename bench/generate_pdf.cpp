// Writes random pile-sort data as PDF text: N rows (individuals) of p pile
// numbers (objects), one row per line, values separated by one blank.
//
//   koruvex_pdfgen N p [seed [sorted]]
//
// Each individual sorts the objects into a random number of piles of
// random sizes: the objects are shuffled and cut at random places, and
// the piles get the numbers 1 ... k in random order, so no value exceeds p.
// With sorted (below p), each individual sorts that many objects, the
// first of its shuffled objects, and leaves the others "." (not sorted).
// The same arguments always give the same file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// std::uniform_int_distribution differs between libraries; this does not.
uint64_t below(std::mt19937_64& random, uint64_t n) { return n == 0 ? 0 : random() % n; }

template <typename T>
void shuffle(std::vector<T>& items, std::mt19937_64& random) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(random, i)]);
}

bool parseCount(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0 && value <= 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    long n = 0, p = 0, seed = 1, sorted = 0;
    if (argc < 3 || argc > 5 || !parseCount(argv[1], n) || !parseCount(argv[2], p) ||
        (argc >= 4 && !parseCount(argv[3], seed)) || (argc == 5 && !parseCount(argv[4], sorted))) {
        std::fprintf(stderr, "usage: koruvex_pdfgen N p [seed [sorted]]\n");
        return 2;
    }
    const long q = argc == 5 && sorted < p ? sorted : p;
    std::mt19937_64 random(static_cast<uint64_t>(seed));
    std::vector<int> objects(static_cast<std::size_t>(p));
    std::vector<int> pileOf(static_cast<std::size_t>(p));
    std::string line;
    for (long i = 0; i < n; ++i) {
        // Between 2 and about a quarter of q piles (one pile when q < 2).
        long most = std::max(2L, std::min(q, q / 4 + 1));
        long piles = q < 2 ? 1 : 2 + static_cast<long>(below(random, static_cast<uint64_t>(most - 1)));
        std::iota(objects.begin(), objects.end(), 0);
        shuffle(objects, random);
        // piles - 1 distinct cut places among the q - 1 gaps.
        std::vector<long> gaps(static_cast<std::size_t>(std::max(0L, q - 1)));
        std::iota(gaps.begin(), gaps.end(), 1);
        shuffle(gaps, random);
        gaps.resize(static_cast<std::size_t>(piles - 1));
        std::sort(gaps.begin(), gaps.end());
        std::vector<int> labels(static_cast<std::size_t>(piles));
        std::iota(labels.begin(), labels.end(), 1);
        shuffle(labels, random);
        std::size_t pile = 0;
        for (long k = 0; k < p; ++k) {
            while (pile < gaps.size() && k >= gaps[pile]) ++pile;
            pileOf[static_cast<std::size_t>(objects[static_cast<std::size_t>(k)])] = k < q ? labels[pile] : 0;
        }
        line.clear();
        for (long k = 0; k < p; ++k) {
            if (k > 0) line.push_back(' ');
            const int value = pileOf[static_cast<std::size_t>(k)];
            line += value == 0 ? "." : std::to_string(value);
        }
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
