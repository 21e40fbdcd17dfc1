#include "analysis/consensus/consensus_partition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/consensus/partition_agreement.h"
#include "base/random_generator.h"

namespace {

// A random partition of p objects into at most k groups.
Partition randomPartition(Generator& random, int p, int k) {
    std::vector<int> group(static_cast<std::size_t>(p));
    for (int& g : group) g = static_cast<int>(random.next() % static_cast<std::uint64_t>(k));
    return canonical(group);
}

// No move from the result raises the mean: it is a local optimum of the
// transfer neighbourhood, whatever the start.
TEST(ConsensusPartition, EndsWhereNoMoveHelps) {
    Generator random(7);
    std::vector<Partition> people;
    while (people.size() < 12) {
        Partition person = randomPartition(random, 12, 4);
        if (person.groups > 1 && person.groups < 12) people.push_back(person);
    }
    const ConsensusPartition found = transferSearch(people, {randomPartition(random, 12, 6)});
    const double mean = meanAdjustedRand(found.partition, people);
    for (int o = 0; o < 12; ++o)
        for (int target = 0; target <= found.partition.groups; ++target) {
            std::vector<int> moved(found.partition.group);
            if (moved[o] == target) continue;
            moved[o] = target;
            EXPECT_LE(meanAdjustedRand(canonical(moved), people), mean + 1e-12) << o << " to " << target;
        }
}

// The same where each person left some objects unsorted (the search over
// subsets): its bounds on the moves must never hide one that helps.
TEST(ConsensusPartition, EndsWhereNoMoveHelpsWhenPeopleSortedSomeObjects) {
    const int p = 14;
    for (std::uint64_t seed : {11, 12, 13, 14}) {
        Generator random(seed);
        std::vector<Partition> people;
        while (people.size() < 10) {
            const Partition sorted = randomPartition(random, p, 2 + static_cast<int>(people.size() % 4));
            // A third of the objects left out, the rest renumbered in order.
            std::vector<int> group(static_cast<std::size_t>(p), unsortedGroup_c), number(sorted.group.size(), -1);
            Partition person;
            for (std::size_t o = 0; o < group.size(); ++o) {
                if (random.next() % 3 == 0) continue;
                int& n = number[static_cast<std::size_t>(sorted.group[o])];
                if (n < 0) n = person.groups++;
                group[o] = n;
            }
            person.group = group;
            if (person.groups > 1) people.push_back(person);
        }
        const ConsensusPartition found =
            transferSearch(people, {randomPartition(random, p, 6), randomPartition(random, p, 2)});
        const double mean = meanAdjustedRand(found.partition, people);
        for (int o = 0; o < p; ++o)
            for (int target = 0; target <= found.partition.groups; ++target) {
                std::vector<int> moved(found.partition.group);
                if (moved[o] == target) continue;
                moved[o] = target;
                EXPECT_LE(meanAdjustedRand(canonical(moved), people), mean + 1e-12)
                    << "seed " << seed << ": " << o << " to " << target;
            }
    }
}

}  // namespace
