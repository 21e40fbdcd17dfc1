#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/consensus/consensus.h"
#include "analysis/svg/svg_text.h"
#include "base/csv_field.h"
#include "base/number_format.h"

namespace {

// Pairs are listed one by one up to this many people.
const std::size_t listedPairsPeople_c = 20;

std::string line(const std::string& label, const std::string& value) {
    return label + std::string(label.size() < 32 ? 32 - label.size() : 1, ' ') + value + "\n";
}

std::string padRight(const std::string& text, std::size_t to) {
    const std::size_t w = characterCount(text);
    return w >= to ? text : text + std::string(to - w, ' ');
}

std::string number(double value) { return fixedText(value, 4); }

std::string person(const ConsensusResult& r, int s) { return r.names.personLabel(s + 1); }

// Names are joined by "; ", as the clustering's are: a name may hold a comma.
std::string listOf(const ConsensusResult& r, const std::vector<int>& people) {
    if (people.empty()) return "nobody";
    std::string out;
    for (std::size_t k = 0; k < people.size(); ++k) out += (k ? "; " : "") + person(r, people[k]);
    return out;
}

// Lowest, mean and highest of the cells above the diagonal.
std::string spread(const std::vector<double>& cells, std::size_t n) {
    double lo = 0, hi = 0, sum = 0;
    bool first = true;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double v = cells[i * n + j];
            lo = first ? v : std::min(lo, v);
            hi = first ? v : std::max(hi, v);
            sum += v;
            first = false;
        }
    const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
    return "mean " + number(sum / pairs) + ", lowest " + number(lo) + ", highest " + number(hi);
}

// Lowest, median and highest of counts, one a person.
std::string lowMedianHigh(std::vector<int> counts) {
    if (counts.empty()) return "none";
    std::sort(counts.begin(), counts.end());
    const std::size_t m = counts.size();
    const double median = m % 2 ? counts[m / 2] : (counts[m / 2 - 1] + counts[m / 2]) / 2.0;
    return std::to_string(counts.front()) + " lowest, " + shortText(median, 6) + " median, " +
           std::to_string(counts.back()) + " highest";
}

std::string studySection(const ConsensusResult& r) {
    std::string out = "The study\n";
    out += line("People", std::to_string(r.people));
    out += line("Objects", std::to_string(r.objects));
    out += line("Piles per person", lowMedianHigh(r.piles));
    if (!r.everyoneSortedAll) out += line("Objects sorted per person", lowMedianHigh(r.sorted));
    out += line("Every object in one pile", listOf(r, r.everythingTogether));
    out += line("Every object alone", listOf(r, r.everythingApart));
    out += line("People compared",
                std::to_string(r.kept.size()) + (r.kept.size() == static_cast<std::size_t>(r.people)
                                                     ? std::string(" (everyone)")
                                                     : std::string(" (the others are left out of what follows)")));
    return out;
}

std::size_t labelWidth(const ConsensusResult& r, std::size_t atLeast) {
    std::size_t w = atLeast;
    for (int s : r.kept) w = std::max(w, characterCount(person(r, s)));
    return w;
}

std::string agreementSection(const ConsensusResult& r) {
    const std::size_t n = r.kept.size();
    std::string out = "Agreement between people\n";
    out += line("Adjusted Rand index", spread(r.adjustedRand, n));
    out += line("Same-pile correlation", spread(r.correlation, n));
    if (r.uncorrelated > 0)
        out += "Warning: " + std::to_string(r.uncorrelated) +
               " pairs of people have no same-pile correlation over the objects both sorted (one put them all in "
               "one pile or each alone); it is taken as 0\n";
    const std::size_t w = labelWidth(r, 6);
    if (n <= listedPairsPeople_c) {
        out += "\n" + padRight("Person", w) + "  " + padRight("Person", w) + "  Adjusted Rand  Correlation\n";
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                out += padRight(person(r, r.kept[i]), w) + "  " + padRight(person(r, r.kept[j]), w) + "  " +
                       padLeft(number(r.adjustedRand[i * n + j]), 13) + "  " +
                       padLeft(number(r.correlation[i * n + j]), 11) + "\n";
    } else {
        out += "(the " + std::to_string(n * (n - 1) / 2) + " pairs are not listed for more than " +
               std::to_string(listedPairsPeople_c) + " people)\n";
    }
    out += "\n" + padRight("Person", w) + "  Piles  Mean adjusted Rand\n";
    for (std::size_t i = 0; i < n; ++i)
        out += padRight(person(r, r.kept[i]), w) + "  " + padLeft(std::to_string(r.piles[r.kept[i]]), 5) + "  " +
               padLeft(number(r.meanAdjustedRand[i]), 18) + "\n";
    return out;
}

// Below this many people compared the ratio of eigenvalues says little.
const std::size_t fewestPeople_c = 6;

// The first eigenvalue over the second, as the report words it.
std::string ratioText(const std::vector<double>& e, bool& shared) {
    const double ratio = e.size() > 1 && e[1] > 0 ? e[0] / e[1] : HUGE_VAL;
    shared = ratio >= 3;
    return ratio > 1000 ? std::string("above 1000") : number(ratio);
}

std::string factorSection(const ConsensusResult& r) {
    const std::vector<double>& e = r.factor.eigenvalues;
    std::string values;
    for (std::size_t k = 0; k < std::min<std::size_t>(3, e.size()); ++k) values += (k ? "  " : "") + number(e[k]);
    bool shared = false;
    const std::string ratio = ratioText(e, shared);
    std::string out = "Consensus analysis (one factor, minimum residual)\n";
    out += line("Eigenvalues", values);
    out += line("First over second", ratio);
    if (!r.factor.converged)
        out += line("Communalities", "still changing after " + std::to_string(r.factor.iterations) + " iterations");
    if (r.factor.improper) out += "Warning: the one-factor fit is improper (a competence reached 1)\n";
    if (r.kept.size() < fewestPeople_c)
        out += "Warning: the ratio rests on " + std::to_string(r.kept.size()) + " people, too few to tell (at least " +
               std::to_string(fewestPeople_c) + " are needed)\n";
    if (shared && r.factor.improper)
        out += "No verdict on a shared way of sorting (the fit that gives the eigenvalues is improper)\n";
    else
        out += shared ? "One shared way of sorting (the first eigenvalue is at least 3 times the second)\n"
                      : "No single shared way of sorting (the first eigenvalue is less than 3 times the second)\n";
    const std::size_t n = r.kept.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return r.factor.loadings[a] < r.factor.loadings[b]; });
    const std::size_t w = labelWidth(r, 6);
    out += "\nCompetence, lowest to highest\n" + padRight("Person", w) + "  Competence\n";
    std::vector<int> negative;
    for (std::size_t i : order) {
        out += padRight(person(r, r.kept[i]), w) + "  " + padLeft(number(r.factor.loadings[i]), 10) + "\n";
        if (r.factor.loadings[i] < 0) negative.push_back(r.kept[i]);
    }
    std::sort(negative.begin(), negative.end());
    out += line("Negative competence", listOf(r, negative));
    return out;
}

// What the tree's sums rest on where people sorted only some objects.
std::string treeSumsText(const ConsensusResult& r) {
    const std::string compared = std::to_string(r.kept.size());
    std::string out = "The tree's sums take each pair over the people who sorted both, scaled to all " + compared +
                      "; pairs were sorted by between " + std::to_string(r.pairFewest) + " and " +
                      std::to_string(r.pairMost) + " people\n";
    if (r.pairsFewSorters > 0)
        out += "Warning: " + std::to_string(r.pairsFewSorters) + " pairs of objects were sorted by fewer than " +
               std::to_string(fewSorters_c) + " people\n";
    if (r.pairsUnsorted > 0) {
        std::string named;
        for (const auto& pair : r.firstUnsorted)
            named += (named.empty() ? "" : "; ") + r.names.objectLabel(pair.first + 1) + " and " +
                     r.names.objectLabel(pair.second + 1);
        out += "Warning: " + std::to_string(r.pairsUnsorted) + " pairs of objects were sorted by nobody compared (" +
               named + (r.pairsUnsorted > static_cast<long long>(r.firstUnsorted.size()) ? "; ..." : "") + ")\n";
    }
    return out;
}

std::string partitionSection(const ConsensusResult& r) {
    const Partition& c = r.partition.partition;
    std::string out = "The consensus partition\n";
    out += line("Groups", std::to_string(c.groups));
    out += line("Mean adjusted Rand index", number(r.partition.meanAdjustedRand));
    out += line("Starts", std::to_string(r.startsFromPeople) + " people and " + std::to_string(r.startsFromTree) +
                              " cuts of the average-linkage tree");
    if (!r.everyoneSortedAll) out += treeSumsText(r);
    for (int g = 0; g < c.groups; ++g) {
        std::string members;
        for (std::size_t o = 0; o < c.group.size(); ++o)
            if (c.group[o] == g)
                members += (members.empty() ? "" : "; ") + r.names.objectLabel(static_cast<int>(o) + 1);
        out += "Group " + std::to_string(g + 1) + ": " + members + "\n";
    }
    return out;
}

}  // namespace

std::string consensusReport(const ConsensusResult& r) {
    std::string out =
        "Consensus of " + std::to_string(r.people) + " people sorting " + std::to_string(r.objects) + " objects\n\n";
    out += studySection(r) + "\n" + agreementSection(r) + "\n" + factorSection(r) + "\n" + partitionSection(r);
    return out;
}

std::string peopleCsv(const ConsensusResult& r) {
    std::string out = "person,label,piles,sorted,mean_ari,competence\n";
    std::vector<int> keptIndex(static_cast<std::size_t>(r.people), -1);
    for (std::size_t i = 0; i < r.kept.size(); ++i)
        keptIndex[static_cast<std::size_t>(r.kept[i])] = static_cast<int>(i);
    for (int s = 0; s < r.people; ++s) {
        out += std::to_string(s + 1) + "," + csvField(person(r, s)) + "," + std::to_string(r.piles[s]) + "," +
               std::to_string(r.sorted[s]) + ",";
        const int i = keptIndex[static_cast<std::size_t>(s)];
        if (i >= 0)
            out += exactText(r.meanAdjustedRand[static_cast<std::size_t>(i)]) + "," +
                   exactText(r.factor.loadings[static_cast<std::size_t>(i)]);
        else
            out += ",";
        out += "\n";
    }
    return out;
}

std::string consensusCsv(const ConsensusResult& r) {
    std::string out = "object,label,group\n";
    const Partition& c = r.partition.partition;
    for (std::size_t o = 0; o < c.group.size(); ++o)
        out += std::to_string(o + 1) + "," + csvField(r.names.objectLabel(static_cast<int>(o) + 1)) + "," +
               std::to_string(c.group[o] + 1) + "\n";
    return out;
}

std::string consensusSvg(const ConsensusResult& r) {
    const std::vector<double>& e = r.factor.eigenvalues;
    const std::size_t n = r.kept.size();
    // One bar per person: labelled while there is room for a line of text.
    const double barStep = n <= 60 ? 16 : std::max(1.0, 960.0 / static_cast<double>(n));
    const bool labelled = barStep >= 12;
    const double barsTop = 60, barsHeight = barStep * static_cast<double>(n);
    const int height = static_cast<int>(std::max(420.0, barsTop + barsHeight + 50));
    const double screeLeft = 70, screeTop = 60, screeWidth = 360, screeHeight = 300;
    const double barsLeft = 720, barsWidth = 320;
    std::string out = svgOpen(1100, height);

    // The scree: eigenvalue against its rank.
    out += svgText(screeLeft + screeWidth / 2, 30, "Eigenvalues (scree)", "middle", "title");
    double lo = 0, hi = 1;
    for (double v : e) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    auto sy = [&](double v) { return screeTop + screeHeight - (v - lo) / (hi - lo) * screeHeight; };
    const double step = e.size() > 1 ? screeWidth / static_cast<double>(e.size() - 1) : 0;
    auto sx = [&](std::size_t k) { return screeLeft + step * static_cast<double>(k); };
    out += svgLine(screeLeft - 10, screeTop, screeLeft - 10, screeTop + screeHeight, "axis");
    for (double t : roundTicks(lo, hi)) {
        out += svgLine(screeLeft - 15, sy(t), screeLeft - 10, sy(t), "axis");
        out += svgText(screeLeft - 18, sy(t) + 4, shortText(t, 4), "end");
    }
    if (lo < 0) out += svgLine(screeLeft, sy(0), screeLeft + screeWidth, sy(0), "grid");
    std::string path;
    for (std::size_t k = 0; k < e.size(); ++k) {
        path += (k ? " L" : "M") + svgNumber(sx(k)) + " " + svgNumber(sy(e[k]));
        out += "<circle cx=\"" + svgNumber(sx(k)) + "\" cy=\"" + svgNumber(sy(e[k])) + "\" r=\"3\" class=\"point\"/>\n";
        out += svgText(sx(k), screeTop + screeHeight + 18, std::to_string(k + 1), "middle");
    }
    if (!path.empty()) out += "<path d=\"" + path + "\" class=\"step\"/>\n";
    bool shared = false;
    out += svgText(screeLeft + screeWidth / 2, screeTop + screeHeight + 40,
                   "First over second: " + ratioText(e, shared), "middle");

    // The competences, highest first, from a zero line.
    out += svgText(barsLeft + barsWidth / 2, 30, "Competence (" + std::to_string(n) + " people)", "middle", "title");
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return r.factor.loadings[a] > r.factor.loadings[b]; });
    double low = 0, high = 1;
    for (double a : r.factor.loadings) {
        low = std::min(low, a);
        high = std::max(high, a);
    }
    auto bx = [&](double a) { return barsLeft + (a - low) / (high - low) * barsWidth; };
    for (double t : roundTicks(low, high)) {
        out += svgLine(bx(t), barsTop - 4, bx(t), barsTop + barsHeight, "grid");
        out += svgText(bx(t), barsTop + barsHeight + 16, shortText(t, 4), "middle");
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        const double a = r.factor.loadings[i];
        const double y = barsTop + barStep * static_cast<double>(k);
        const double x0 = std::min(bx(0), bx(a)), x1 = std::max(bx(0), bx(a));
        out += "<rect x=\"" + svgNumber(x0) + "\" y=\"" + svgNumber(y + barStep * 0.1) + "\" width=\"" +
               svgNumber(x1 - x0) + "\" height=\"" + svgNumber(barStep * 0.8) + "\" fill=\"" +
               (a < 0 ? "#c0392b" : "#1a4f8b") + "\"/>\n";
        if (labelled) out += svgLabel(barsLeft - 8, y + barStep * 0.75, person(r, r.kept[i]), "end");
    }
    out += svgLine(bx(0), barsTop - 4, bx(0), barsTop + barsHeight, "axis");
    out += "</svg>\n";
    return out;
}
