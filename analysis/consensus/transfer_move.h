#ifndef KORUVEX_ANALYSIS_TRANSFER_MOVE_H
#define KORUVEX_ANALYSIS_TRANSFER_MOVE_H

#include <cstddef>

// One move of a transfer search: an object into another group, or into a
// new one, and what it gains.
struct TransferMove {
    std::size_t object = 0;
    int target = -1;  // -1: a new group
    double gain = 0;
    std::size_t key = 0;  // the target's first object, the objects' count for a new group
};

// The order every search takes its moves in, whatever the number of
// threads: the larger gain, then the lower object, then the lower key.
inline bool betterMove(const TransferMove& m, const TransferMove& than) {
    if (m.gain != than.gain) return m.gain > than.gain;
    if (m.object != than.object) return m.object < than.object;
    return m.key < than.key;
}

#endif
