#include "analysis/groups/pile_names.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numeric>

#include "analysis/groups/pile_name.h"
#include "analysis/groups/tree_cuts.h"
#include "base/disjoint_sets.h"

namespace {

// One pile with a name.
struct NamedPile {
    int person = 0;
    int spelling = 0;  // its normalised name, into the spellings seen
    std::string text;
    std::vector<int> objects;
    int goesWith = 0;
};

// The piles of every person that carry a name.
std::vector<NamedPile> namedPiles(const SortingTable& sortings, const PileLabels& labels, const std::vector<int>& group,
                                  int k, std::map<std::string, int>& spellingIds, bool& anyText) {
    std::vector<NamedPile> piles;
    std::vector<int> inGroup(static_cast<std::size_t>(k) + 1);
    for (int person = 0; person < sortings.people; ++person)
        for (const PileLabel& label : labels.of(person)) {
            anyText = true;
            const double value = sortings.at(person, label.object);
            const std::string name = normalisedPileName(labels.text(label));
            if (name.empty() || !std::isfinite(value)) continue;
            NamedPile pile;
            pile.person = person;
            pile.spelling = spellingIds.emplace(name, static_cast<int>(spellingIds.size())).first->second;
            pile.text = labels.text(label);
            std::fill(inGroup.begin(), inGroup.end(), 0);
            for (int o = 0; o < sortings.objects; ++o)
                if (sortings.at(person, o) == value) {
                    pile.objects.push_back(o);
                    ++inGroup[group[o]];
                }
            for (int g = 1; g <= k; ++g)
                if (2 * inGroup[g] > static_cast<int>(pile.objects.size())) pile.goesWith = g;
            piles.push_back(std::move(pile));
        }
    return piles;
}

// Most counted first, then the smaller key.
template <typename Key>
std::vector<Key> byCount(const std::map<Key, int>& counts) {
    std::vector<std::pair<int, Key>> order;
    for (const auto& entry : counts) order.push_back({-entry.second, entry.first});
    std::sort(order.begin(), order.end());
    std::vector<Key> keys;
    for (const auto& entry : order) keys.push_back(entry.second);
    return keys;
}

// One name from its piles.
PileName nameOf(const std::vector<const NamedPile*>& piles, const std::vector<std::string>& spellingText, int objects) {
    PileName name;
    std::map<std::string, int> spellings, texts;
    std::map<int, int> groups;
    std::vector<int> people;
    name.placed.assign(static_cast<std::size_t>(objects), 0);
    std::vector<int> lastPerson(static_cast<std::size_t>(objects), -1);
    for (const NamedPile* pile : piles) {
        ++spellings[spellingText[pile->spelling]];
        ++texts[pile->text];
        if (pile->goesWith) ++groups[pile->goesWith];
        people.push_back(pile->person);
        // An object lies in one pile of a person: counting people counts piles.
        for (int o : pile->objects)
            if (lastPerson[o] != pile->person) {
                lastPerson[o] = pile->person;
                ++name.placed[o];
            }
    }
    name.name = byCount(spellings).front();
    name.spellings = byCount(texts);
    std::sort(people.begin(), people.end());
    name.people = static_cast<int>(std::unique(people.begin(), people.end()) - people.begin());
    for (int count : name.placed) {
        name.cards += count > 0;
        name.placements += count;
    }
    name.agreement = static_cast<double>(name.placements) / (static_cast<double>(name.people) * name.cards);
    if (!groups.empty()) name.group = byCount(groups).front();
    return name;
}

}  // namespace

PileNames pileNamesOf(const SortingTable& sortings, const PileLabels& labels, const std::vector<int>& group, int k) {
    PileNames result;
    std::map<std::string, int> spellingIds;
    const std::vector<NamedPile> piles = namedPiles(sortings, labels, group, k, spellingIds, result.anyText);
    // A spelling and the same with a final "s" are one name.
    std::vector<std::string> spellingText(spellingIds.size());
    for (const auto& entry : spellingIds) spellingText[entry.second] = entry.first;
    std::vector<int> parent(spellingText.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& entry : spellingIds) {
        auto plural = spellingIds.find(entry.first + "s");
        if (plural != spellingIds.end()) parent[rootOf(parent, plural->second)] = rootOf(parent, entry.second);
    }
    std::map<int, std::vector<const NamedPile*>> byRoot;
    for (const NamedPile& pile : piles) byRoot[rootOf(parent, pile.spelling)].push_back(&pile);
    std::vector<std::pair<PileName, int>> named;  // with the root of its spellings
    for (const auto& entry : byRoot)
        named.push_back({nameOf(entry.second, spellingText, sortings.objects), entry.first});
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.first.people != b.first.people ? a.first.people > b.first.people : a.first.name < b.first.name;
    });
    std::map<int, int> nameOfRoot;
    for (std::size_t n = 0; n < named.size(); ++n) {
        nameOfRoot[named[n].second] = static_cast<int>(n);
        result.names.push_back(std::move(named[n].first));
    }
    // Each group's names: the people whose pile of that name goes with it.
    result.ofGroup.assign(static_cast<std::size_t>(k), {});
    for (int g = 1; g <= k; ++g) {
        std::map<int, std::vector<int>> peopleOfName;
        for (const NamedPile& pile : piles)
            if (pile.goesWith == g) peopleOfName[nameOfRoot[rootOf(parent, pile.spelling)]].push_back(pile.person);
        std::vector<GroupName>& names = result.ofGroup[static_cast<std::size_t>(g) - 1];
        for (auto& entry : peopleOfName) {
            std::vector<int>& people = entry.second;
            std::sort(people.begin(), people.end());
            names.push_back(
                {entry.first, static_cast<int>(std::unique(people.begin(), people.end()) - people.begin())});
        }
        // Ties in the order of the grid.
        std::sort(names.begin(), names.end(), [](const GroupName& a, const GroupName& b) {
            return a.people != b.people ? a.people > b.people : a.name < b.name;
        });
    }
    return result;
}
