#ifndef KORUVEX_MEASURES_PILE_SORTINGS_H
#define KORUVEX_MEASURES_PILE_SORTINGS_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The sortings of N individuals of p objects, each kept as its piles. Per
// object the number of its pile among its individual's piles, in one, two
// or four bytes as the individual with the most piles needs; per pile the
// number of its cell (the value of two objects in that pile) in a table of
// the set's distinct cell values; per individual the cell of two objects in
// different piles. At most 8 bytes per object and individual, and mostly
// little more than one. An object its individual did not sort is in no
// pile: its pile number is noPile of the width in use.
class PileSortings {
public:
    explicit PileSortings(int p = 0);

    // Room for this many individuals without growing.
    void reserve(int individuals);
    // Appends an individual: values[k] is object k's category value, same[k]
    // its cell with another object of its pile (equal for objects of one
    // pile), split the cell of two objects in different piles. Objects share
    // a pile when their values are equal as doubles; an object without a
    // value (no_value.h) was not sorted and is in no pile.
    void add(const double* values, const double* same, double split);

    // The pile number of an object in no pile.
    template <typename Index>
    static constexpr Index noPile() {
        return static_cast<Index>(~Index(0));
    }

    int individuals() const { return static_cast<int>(split_m.size()); }
    int objects() const { return p_m; }
    // Bytes of a pile number: 1, 2 or 4.
    int indexBytes() const { return indexBytes_m; }

    // Individual i (0-based): the pile of each of its p objects, its number
    // of piles, and by pile the number of its cell in cellValues().
    template <typename Index>
    const Index* piles(int i) const {
        return indexes<Index>().data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(p_m);
    }
    int pileCount(int i) const { return static_cast<int>(firstPile(i + 1) - firstPile(i)); }
    // How many objects individual i sorted (put in a pile).
    int sortedCount(int i) const { return sorted_m[static_cast<std::size_t>(i)]; }
    bool sortedAll(int i) const { return sortedCount(i) == p_m; }
    // How many individuals did not sort every object.
    int incomplete() const { return incomplete_m; }
    const uint32_t* pileCells(int i) const { return pileCell_m.data() + firstPile(i); }
    double split(int i) const { return split_m[static_cast<std::size_t>(i)]; }
    // The distinct cell values of two objects in one pile, in the order first
    // met.
    const std::vector<double>& cellValues() const { return cellValue_m; }
    // The most piles of one individual.
    int mostPiles() const { return mostPiles_m; }

    // Calls use with a value of the type of the pile numbers (uint8_t,
    // uint16_t or uint32_t) and returns what it returns.
    template <typename Use>
    auto withIndex(Use use) const {
        if (indexBytes_m == 1) return use(uint8_t());
        if (indexBytes_m == 2) return use(uint16_t());
        return use(uint32_t());
    }

    // The memory it holds, in bytes.
    std::size_t bytes() const;

private:
    std::size_t firstPile(int i) const {
        return i == 0 ? 0 : static_cast<std::size_t>(pileEnd_m[static_cast<std::size_t>(i) - 1]);
    }
    template <typename Index>
    std::vector<Index>& indexes();
    template <typename Index>
    const std::vector<Index>& indexes() const {
        return const_cast<PileSortings*>(this)->indexes<Index>();
    }
    void widen(int bytes);

    int p_m;
    int indexBytes_m = 1;
    int mostPiles_m = 0;
    int incomplete_m = 0;
    // The pile numbers, N x p, in the one vector of the width in use.
    std::vector<uint8_t> index8_m;
    std::vector<uint16_t> index16_m;
    std::vector<uint32_t> index32_m;
    std::vector<uint64_t> pileEnd_m;   // per individual, one past its last pile
    std::vector<uint32_t> pileCell_m;  // by pile, individual by individual
    std::vector<double> split_m;       // per individual
    std::vector<int32_t> sorted_m;     // per individual
    std::vector<double> cellValue_m;
    std::unordered_map<uint64_t, uint32_t> cellNumber_m;  // by the bits of a value
};

#endif
