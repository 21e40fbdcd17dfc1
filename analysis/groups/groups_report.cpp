#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/groups/groups.h"
#include "base/csv_table.h"
#include "base/number_format.h"

namespace {

// The names shown beside a group in the report.
const std::size_t namesShown_c = 3;
// The objects of a pile name in its row of the grid.
const std::size_t topCards_c = 5;
// The width a list of objects is wrapped at.
const std::size_t lineWidth_c = 78;

std::string percentText(double value) { return std::isnan(value) ? "-" : fixedText(value, 1) + "%"; }

std::string widthText(double value) { return std::isnan(value) ? "-" : fixedText(value, 3); }

// "2, 5 and 7".
std::string listText(const std::vector<int>& ks) {
    std::string text;
    for (std::size_t k = 0; k < ks.size(); ++k)
        text += (k == 0 ? "" : k + 1 == ks.size() ? " and " : ", ") + std::to_string(ks[k]);
    return text;
}

std::string studyLines(const GroupsResult& r) {
    std::string out = "Groups of " + std::to_string(r.objects) + " objects";
    if (r.people > 0) {
        out += " sorted by " + std::to_string(r.people) + (r.people == 1 ? " person\n" : " people\n");
        out += "s: the share of the people who sorted both objects that put them in one pile\n";
    } else {
        out += "\ns: the cells scaled from the least alike pair (0) to the most alike (1)\n";
    }
    out += "The tree: average linkage of 1 - s, clusters tied at a level joined at once\n";
    if (r.pairsWithoutValue > 0)
        out += std::to_string(r.pairsWithoutValue) + (r.pairsWithoutValue == 1 ? " pair has" : " pairs have") +
               " no value and is left out of every mean\n";
    return out;
}

std::string cutsTable(const GroupsResult& r) {
    if (r.cuts.empty())
        return "No level of the tree leaves 2 to " + std::to_string(r.highestK) + " groups: it joins " +
               (r.tree.levels.empty() ? "nothing" : "them at once") + "\n";
    std::string out = "  k  silhouette  agreement\n";
    for (std::size_t c = 0; c < r.cuts.size(); ++c) {
        const ScoredCut& cut = r.cuts[c];
        out += padLeft(std::to_string(cut.cut.k), 3) + "  " + padLeft(widthText(cut.silhouette.mean), 10) + "  " +
               padLeft(percentText(cut.agreement), 9);
        if (static_cast<int>(c) == r.suggested) out += "  suggested";
        out += "\n";
    }
    if (!r.skipped.empty())
        out += "No level of the tree leaves " + listText(r.skipped) + " groups: a level that joins tied clusters" +
               " at once passes " + (r.skipped.size() == 1 ? "it" : "them") + " by\n";
    out +=
        "Silhouette: the mean silhouette width (Rousseeuw) on 1 - s, an object alone in its group 0;\n"
        "agreement: the mean s over the pairs within groups\n";
    return out;
}

// "billing (14); payments (6)", up to the first count names.
std::string groupNamesText(const GroupsResult& r, int group, std::size_t count) {
    std::string text;
    const std::vector<GroupName>& names = r.piles.ofGroup[static_cast<std::size_t>(group) - 1];
    for (std::size_t n = 0; n < names.size() && n < count; ++n)
        text += (n ? "; " : "") + r.piles.names[static_cast<std::size_t>(names[n].name)].name + " (" +
                std::to_string(names[n].people) + ")";
    return text;
}

// items joined by "; ", wrapped after lineWidth_c, each line indented.
std::string wrapped(const std::vector<std::string>& items, const std::string& indent) {
    std::string out, line = indent;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::string item = items[k] + (k + 1 < items.size() ? ";" : "");
        if (line.size() > indent.size() && line.size() + 1 + item.size() > lineWidth_c) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + item;
    }
    return out + line + "\n";
}

std::string groupLines(const GroupsResult& r, const ScoredCut& cut) {
    std::string out;
    for (int g = 1; g <= cut.cut.k; ++g) {
        std::vector<std::string> objects;
        for (int object : r.tree.leafOrder)
            if (cut.cut.group[object - 1] == g) objects.push_back(r.label(object));
        out += "\nGroup " + std::to_string(g) + ": " + std::to_string(objects.size()) +
               (objects.size() == 1 ? " object" : " objects");
        if (objects.size() > 1)
            out += ", agreement " + percentText(cut.groupAgreement[static_cast<std::size_t>(g) - 1]);
        out += "\n";
        if (r.pileNamed()) {
            const std::string names = groupNamesText(r, g, namesShown_c);
            out += "  Named: " + (names.empty() ? std::string("no pile goes with it") : names) + "\n";
        }
        out += wrapped(objects, "  ");
    }
    return out;
}

std::string pileNamesLine(const GroupsResult& r) {
    if (r.people == 0) return "\nAn aggregate holds no pile names: no piles file is written\n";
    if (!r.pileTexts) return "\nThe piles have no names: no piles file is written\n";
    if (!r.pileNamed())
        return "\nNo pile has a name (numbers and names such as \"Group 3\" are not): no piles file is written\n";
    return "\nA person's pile goes with a group when more than half of its objects are in it; " +
           std::to_string(r.piles.names.size()) + (r.piles.names.size() == 1 ? " name is" : " names are") +
           " in the piles file\n";
}

}  // namespace

std::string groupsReport(const GroupsResult& r) {
    std::string out = studyLines(r) + "\n" + cutsTable(r);
    const ScoredCut* cut = r.suggestedCut();
    if (cut) {
        out += "\nSuggested: " + std::to_string(cut->cut.k) +
               " groups, the cut with the largest mean silhouette width (the smaller k on a tie)\n";
        out += groupLines(r, *cut);
    } else if (!r.cuts.empty()) {
        out += "\nNo cut has a silhouette width: no groups are suggested\n";
    }
    return out + pileNamesLine(r);
}

CsvTable groupsTable(const GroupsResult& r) {
    CsvTable table;
    table.header = {"object", "label", "group"};
    for (const ScoredCut& cut : r.cuts) table.header.push_back("k" + std::to_string(cut.cut.k));
    const ScoredCut* suggested = r.suggestedCut();
    for (int object = 1; object <= r.objects; ++object) {
        std::vector<CsvCell> row{numberCell(std::to_string(object)), textCell(r.label(object)),
                                 numberCell(suggested ? std::to_string(suggested->cut.group[object - 1]) : "")};
        for (const ScoredCut& cut : r.cuts) row.push_back(numberCell(std::to_string(cut.cut.group[object - 1])));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string groupsCsv(const GroupsResult& r) { return csvText(groupsTable(r)); }

CsvTable pilesTable(const GroupsResult& r) {
    CsvTable table;
    if (!r.pileNamed()) return table;
    table.header = {"name", "spellings", "people", "cards", "agreement", "group", "top_cards"};
    for (const PileName& name : r.piles.names) {
        std::string spellings;
        for (std::size_t k = 0; k < name.spellings.size(); ++k) spellings += (k ? "; " : "") + name.spellings[k];
        std::vector<int> objects;
        for (int o = 0; o < r.objects; ++o)
            if (name.placed[static_cast<std::size_t>(o)] > 0) objects.push_back(o);
        std::stable_sort(objects.begin(), objects.end(), [&](int a, int b) {
            return name.placed[static_cast<std::size_t>(a)] > name.placed[static_cast<std::size_t>(b)];
        });
        std::string top;
        for (std::size_t k = 0; k < objects.size() && k < topCards_c; ++k)
            top += (k ? "; " : "") + r.label(objects[k] + 1) + " (" +
                   std::to_string(name.placed[static_cast<std::size_t>(objects[k])]) + ")";
        table.rows.push_back({textCell(name.name), textCell(spellings), numberCell(std::to_string(name.people)),
                              numberCell(std::to_string(name.cards)), numberCell(fixedText(name.agreement, 3)),
                              numberCell(name.group ? std::to_string(name.group) : std::string()), textCell(top)});
    }
    return table;
}

std::string pilesCsv(const GroupsResult& r) { return r.pileNamed() ? csvText(pilesTable(r)) : ""; }
