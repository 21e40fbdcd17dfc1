#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "analysis/heatmap/heat_map.h"
#include "analysis/report/html_page.h"
#include "analysis/report/report_parts.h"
#include "base/number_format.h"
#include "matrix/no_value.h"
#include "matrix/people_per_pair_lines.h"

// The study, how alike its objects are, its groups and its pile names.

namespace {

// Up to this many objects the page lists every pair's percentage.
const int percentTableUpTo_c = 40;
const std::size_t groupNamesShown_c = 3;
// Up to this many people who sorted only some objects are a table.
const std::size_t listedPeople_c = 12;

std::string percentText(double value) { return std::isnan(value) ? "-" : fixedText(value, 1) + "%"; }
std::string widthText(double value) { return std::isnan(value) ? "-" : fixedText(value, 3); }

// "2, 5 and 7".
std::string listText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return text;
}

struct PersonSorting {
    int sorted = 0, piles = 0;
};

PersonSorting sortingOf(const SortingTable& s, int person) {
    PersonSorting one;
    std::set<double> piles;
    for (int o = 0; o < s.objects; ++o) {
        const double v = s.at(person, o);
        if (!std::isfinite(v)) continue;
        ++one.sorted;
        piles.insert(v);
    }
    one.piles = static_cast<int>(piles.size());
    return one;
}

std::string peopleTables(const StudyReport& r) {
    const SortingTable& s = *r.sortings;
    HtmlTable left({"Person", "Objects sorted", "Piles", "Why left out"}, "Left out of the comparisons", true);
    HtmlTable some({"Person", "Objects sorted"}, "Sorted only some of the objects", true);
    for (int person = 0; person < s.people; ++person) {
        const PersonSorting one = sortingOf(s, person);
        const std::string label = s.names.personLabel(person + 1);
        if (one.sorted < s.objects) some.rows.push_back({label, std::to_string(one.sorted)});
        if (one.piles == 1 || one.piles == one.sorted)
            left.rows.push_back({label, std::to_string(one.sorted), std::to_string(one.piles),
                                 one.piles == 1 ? "every object in one pile" : "every object alone"});
    }
    std::string out = "<h3>Who was left out</h3>\n";
    out += left.rows.empty() ? paragraph("Nobody: everyone used more than one pile and fewer piles than objects.")
                             : paragraph(
                                   "A person who put every object in one pile, or every object alone, says "
                                   "nothing about which objects go together and is left out of the "
                                   "comparisons of the people (not out of the similarities).") +
                                   htmlTable(left);
    out += "<h3>Who sorted only some objects</h3>\n";
    if (some.rows.empty()) return out + paragraph("Nobody: everyone sorted every object.");
    int least = s.objects, most = 0;
    std::string listed;
    for (const std::vector<std::string>& row : some.rows) {
        least = std::min(least, std::stoi(row[1]));
        most = std::max(most, std::stoi(row[1]));
        listed += (listed.empty() ? "" : "; ") + row[0] + " (" + row[1] + ")";
    }
    out += paragraph(std::to_string(some.rows.size()) + " of " + countOf(s.people, "person", "people") +
                     " sorted only some of the " + countOf(s.objects, "object", "objects") + " (between " +
                     std::to_string(least) + " and " + std::to_string(most) + " each).");
    // A long list reads better as a line than as a table a screen high.
    return out + (some.rows.size() <= listedPeople_c ? htmlTable(some) : paragraph(listed + "."));
}

std::string pairLines(const StudyReport& r) {
    const std::string lines = peoplePerPairLines(r.sum);
    if (lines.empty())
        return paragraph("Every pair of objects was sorted by all " + countOf(r.study.people, "person", "people") +
                         ".");
    std::string out;
    for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
        end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        const std::string line = lines.substr(at, end - at);
        out += paragraph(line, line.compare(0, 9, "Warning: ") == 0 ? "none" : "");
    }
    return out;
}

std::string percentTable(const StudyReport& r, const std::vector<int>& order) {
    const int people = r.study.people;
    HtmlTable table;
    table.rowHeaders = true;
    table.caption =
        "Percentage of the people who sorted both objects that put them in one pile (columns numbered "
        "as the rows, in the heat map's order)";
    table.header.push_back("Object");
    for (std::size_t k = 1; k <= order.size(); ++k) table.header.push_back(std::to_string(k));
    for (std::size_t row = 0; row < order.size(); ++row) {
        std::vector<std::string> cells{std::to_string(row + 1) + " " + r.sum.label(order[row])};
        for (int column : order) {
            const double v = r.sum.at(order[row] - 1, column - 1);
            cells.push_back(hasValue(v) ? fixedText(100 * v / people, 0) : "");
        }
        table.rows.push_back(std::move(cells));
    }
    table.cssClass = "grid";
    return "<div class=\"wide\">\n" + htmlTable(table) + "</div>\n";
}

std::string groupRows(const StudyReport& r, const ScoredCut& cut) {
    const GroupsResult& g = r.groups;
    HtmlTable table;
    table.caption = "The suggested groups, in the tree's order";
    table.header = {"Group", "Objects", "Agreement"};
    if (g.pileNamed()) table.header.push_back("Named");
    table.header.push_back("Members");
    for (int k = 1; k <= cut.cut.k; ++k) {
        std::vector<std::string> members;
        for (int object : g.tree.leafOrder)
            if (cut.cut.group[object - 1] == k) members.push_back(g.label(object));
        std::vector<std::string> row{
            std::to_string(k), std::to_string(members.size()),
            members.size() > 1 ? percentText(cut.groupAgreement[static_cast<std::size_t>(k) - 1]) : "-"};
        if (g.pileNamed()) {
            std::string names;
            const std::vector<GroupName>& named = g.piles.ofGroup[static_cast<std::size_t>(k) - 1];
            for (std::size_t n = 0; n < named.size() && n < groupNamesShown_c; ++n)
                names += (n ? "; " : "") + g.piles.names[static_cast<std::size_t>(named[n].name)].name + " (" +
                         std::to_string(named[n].people) + ")";
            row.push_back(names.empty() ? "no pile goes with it" : names);
        }
        std::string joined;
        for (std::size_t m = 0; m < members.size(); ++m) joined += (m ? "; " : "") + members[m];
        row.push_back(joined);
        table.rows.push_back(std::move(row));
    }
    return htmlTable(table);
}

std::string cutsTable(const GroupsResult& g) {
    HtmlTable table({"Groups (k)", "Mean silhouette width", "Agreement", "Suggested"}, "Every cut of the tree", false);
    for (std::size_t c = 0; c < g.cuts.size(); ++c) {
        const ScoredCut& cut = g.cuts[c];
        table.rows.push_back({std::to_string(cut.cut.k), widthText(cut.silhouette.mean), percentText(cut.agreement),
                              static_cast<int>(c) == g.suggested ? "suggested" : ""});
    }
    std::string out = htmlTable(table);
    if (!g.skipped.empty()) {
        std::vector<std::string> ks;
        for (int k : g.skipped) ks.push_back(std::to_string(k));
        out += paragraph("No level of the tree leaves " + listText(ks) +
                         " groups: a level that joins tied clusters at once passes " +
                         (ks.size() == 1 ? "it" : "them") + " by.");
    }
    return out;
}

}  // namespace

std::string studySection(const StudyReport& r) {
    const SortingTable& s = *r.sortings;
    std::string out = sectionOpen("study", "The study");
    HtmlTable facts({"Who", "Count"}, "", true);
    facts.rows = {{"People", std::to_string(s.people)}, {"Objects", std::to_string(s.objects)}};
    if (r.consensus) facts.rows.push_back({"People compared", std::to_string(r.consensus->kept.size())});
    out += htmlTable(facts) + peopleTables(r) + "<h3>People per pair</h3>\n" + pairLines(r);
    out += howToRead(
        "Each person sorted the objects into piles of their own. Everything below is counted over what each "
        "person sorted: a pair of objects is judged by the people who sorted both, and a pair sorted by few "
        "people says little. People who put everything in one pile or everything alone are kept in the "
        "similarities but cannot be compared with the others.");
    return out + "</section>\n";
}

std::string similaritySection(const StudyReport& r) {
    std::string out = sectionOpen("similarity", "How alike the objects are");
    const int p = r.study.objects;
    std::vector<int> order = r.groups.tree.leafOrder;
    if (!r.variedPairs) {
        out += notComputed(
            "Every pair of objects was put together by the same share of the people: the heat map "
            "would show one colour.");
    } else {
        order = heatMapOrder(r.sum);
        out += inlineSvg(heatMapSvg(r.sum, r.study.people), "fig-heatmap", "Heat map of the similarities",
                         "Each cell: the percentage of the people who sorted both objects that put them in one "
                         "pile, rows and columns in the order of the average-linkage tree" +
                             std::string(p > imageAbove_c ? " (the cells drawn as one image)." : "."));
    }
    if (p <= percentTableUpTo_c)
        out += percentTable(r, order);
    else
        out +=
            paragraph("The " + std::to_string(p) + " objects are more than the " + std::to_string(percentTableUpTo_c) +
                      " whose percentages are listed here; the workbook holds them all.");
    out += howToRead(
        "Darker cells are pairs more people put in one pile. Objects that go together sit next to each "
        "other, so groups show as dark blocks along the diagonal; a light cell inside a block is a "
        "pair the people split.");
    return out + "</section>\n";
}

std::string groupsSection(const StudyReport& r) {
    const GroupsResult& g = r.groups;
    std::string out = sectionOpen("groups", "The groups");
    if (g.cuts.empty()) {
        out += notComputed("No level of the tree leaves 2 to " + std::to_string(g.highestK) +
                           " groups: there are no cuts to judge.");
    } else {
        out += cutsTable(g);
        if (const ScoredCut* cut = g.suggestedCut()) {
            out += paragraph("Suggested: " + countOf(cut->cut.k, "group", "groups") +
                             ", the cut with the largest mean silhouette width (the smaller k on a tie).");
            out += groupRows(r, *cut);
        } else {
            out += notComputed("No cut has a silhouette width: no groups are suggested.");
        }
    }
    out += "<h3>How stable the groups are</h3>\n";
    out += r.stability.missing.empty() ? r.stability.groupStability : notComputed(r.stability.missing);
    out += "<h3>The tree</h3>\n";
    out += !r.stability.treeWithSupport.empty()
               ? r.stability.treeWithSupport
               : inlineSvg(groupsSvg(g), "fig-groups", "The tree of the groups",
                           "Average linkage of 1 - s, leaves coloured by the suggested groups, the cut drawn as a "
                           "line.");
    out += howToRead(
        "The tree joins the most alike objects first; cutting it at one height gives the groups. The silhouette "
        "width (from -1 to 1) says how much better each object fits its own group than the next one: above 0.5 "
        "the groups are clear, below 0.25 they are weak. Agreement is the mean share of the people who put two "
        "objects of a group together. The names are those the people wrote on piles that go with a group (more "
        "than half of the pile in it), with how many people used them.");
    return out + "</section>\n";
}

std::string pilesSection(const StudyReport& r) {
    const GroupsResult& g = r.groups;
    std::string out = sectionOpen("piles", "The pile names");
    if (!g.pileTexts) {
        out += notComputed("The piles have no names: the sortings hold pile numbers only.");
    } else if (!g.pileNamed()) {
        out += notComputed("No pile has a name: numbers and names such as \"Group 3\" say nothing.");
    } else {
        const CsvTable piles = pilesTable(g);
        HtmlTable table({"Name", "Spellings", "People", "Cards", "Agreement", "Group", "Cards most placed"},
                        "The names given to piles, once spelt alike", true);
        for (const std::vector<CsvCell>& row : piles.rows) {
            std::vector<std::string> cells;
            for (const CsvCell& cell : row) cells.push_back(cell.text);
            table.rows.push_back(std::move(cells));
        }
        out += htmlTable(table);
    }
    out += howToRead(
        "Names are compared in lower case, trimmed, with \"&\" read as \"and\" and a final \"s\" ignored. People: "
        "how many used a name; cards: the objects put in piles of that name; agreement (Spencer's): how often "
        "those cards were placed there, from 1/people (no two alike) to 1 (everyone put every card there). "
        "Group: the suggested group most of its piles go with.");
    return out + "</section>\n";
}
