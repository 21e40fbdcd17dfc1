#include "measures/pile_sortings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "matrix/no_value.h"

namespace {

uint64_t bitsOf(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

template <>
std::vector<uint8_t>& PileSortings::indexes<uint8_t>() {
    return index8_m;
}
template <>
std::vector<uint16_t>& PileSortings::indexes<uint16_t>() {
    return index16_m;
}
template <>
std::vector<uint32_t>& PileSortings::indexes<uint32_t>() {
    return index32_m;
}

PileSortings::PileSortings(int p) : p_m(p) {}

void PileSortings::reserve(int individuals) {
    const std::size_t n = static_cast<std::size_t>(individuals);
    index8_m.reserve(n * static_cast<std::size_t>(p_m));
    pileEnd_m.reserve(n);
    split_m.reserve(n);
    sorted_m.reserve(n);
}

namespace {

// Copies the pile numbers into a wider type, no pile staying no pile.
template <typename To, typename From>
void widenInto(std::vector<To>& to, const std::vector<From>& from, std::size_t room) {
    to.reserve(room);
    to.resize(from.size());
    std::transform(from.begin(), from.end(), to.begin(), [](From pile) {
        return pile == PileSortings::noPile<From>() ? PileSortings::noPile<To>() : static_cast<To>(pile);
    });
}

}  // namespace

void PileSortings::widen(int bytes) {
    const std::size_t room = index8_m.capacity() + index16_m.capacity();
    if (bytes == 2) {
        widenInto(index16_m, index8_m, room);
    } else {
        if (indexBytes_m == 1)
            widenInto(index32_m, index8_m, room);
        else
            widenInto(index32_m, index16_m, room);
        std::vector<uint16_t>().swap(index16_m);
    }
    std::vector<uint8_t>().swap(index8_m);
    indexBytes_m = bytes;
}

void PileSortings::add(const double* values, const double* same, double split) {
    const std::size_t first = pileCell_m.size();
    // The pile of each whole value 0 ... p (-1: none yet), the piles of
    // other values, and the pile of each object.
    std::vector<int32_t> pileOfWhole(static_cast<std::size_t>(p_m) + 1, -1);
    std::unordered_map<uint64_t, uint32_t> otherPile;
    std::vector<uint32_t> objectPile(static_cast<std::size_t>(p_m));
    const uint32_t none = noPile<uint32_t>();
    int sorted = 0;
    for (int k = 0; k < p_m; ++k) {
        const double v = values[k];
        if (!hasValue(v)) {
            objectPile[static_cast<std::size_t>(k)] = none;
            continue;
        }
        ++sorted;
        // Pile numbers are mostly the whole numbers 0 ... p, found by a look
        // up; -0 is 0 here, as it equals 0.
        const bool whole = v >= 0 && v <= p_m && v == static_cast<double>(static_cast<int>(v));
        int32_t* wholePile = whole ? &pileOfWhole[static_cast<std::size_t>(v)] : nullptr;
        uint32_t pile;
        if (wholePile && *wholePile >= 0) {
            pile = static_cast<uint32_t>(*wholePile);
        } else {
            const auto known = wholePile ? otherPile.end() : otherPile.find(bitsOf(v));
            if (known != otherPile.end()) {
                pile = known->second;
            } else {
                pile = static_cast<uint32_t>(pileCell_m.size() - first);
                const auto cell = cellNumber_m.emplace(bitsOf(same[k]), static_cast<uint32_t>(cellValue_m.size()));
                if (cell.second) cellValue_m.push_back(same[k]);
                pileCell_m.push_back(cell.first->second);
                if (wholePile)
                    *wholePile = static_cast<int32_t>(pile);
                else
                    otherPile.emplace(bitsOf(v), pile);
            }
        }
        objectPile[static_cast<std::size_t>(k)] = pile;
    }
    const std::size_t piles = pileCell_m.size() - first;
    if (static_cast<int>(piles) > mostPiles_m) mostPiles_m = static_cast<int>(piles);
    // The mark of no pile is the largest number of the width, which no
    // pile may then have.
    const std::size_t numbers = piles + 1;
    const int bytes = numbers <= 0x100 ? 1 : numbers <= 0x10000 ? 2 : 4;
    if (bytes > indexBytes_m) widen(bytes);
    withIndex([&](auto index) {
        typedef decltype(index) Index;
        auto& to = indexes<Index>();
        for (uint32_t pile : objectPile) to.push_back(pile == none ? noPile<Index>() : static_cast<Index>(pile));
        return 0;
    });
    pileEnd_m.push_back(pileCell_m.size());
    split_m.push_back(split);
    sorted_m.push_back(sorted);
    if (sorted < p_m) ++incomplete_m;
}

std::size_t PileSortings::bytes() const {
    return index8_m.capacity() + index16_m.capacity() * 2 + index32_m.capacity() * 4 + pileEnd_m.capacity() * 8 +
           (pileCell_m.capacity() + sorted_m.capacity()) * 4 +
           (split_m.capacity() + cellValue_m.capacity()) * sizeof(double);
}
