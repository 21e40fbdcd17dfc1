#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/report/html_page.h"
#include "analysis/report/report_parts.h"
#include "base/number_format.h"

// The map, the people's consensus and how many people are enough.

namespace {

// Below this many people compared the ratio of eigenvalues says little.
const std::size_t fewestPeople_c = 6;

std::string number(double value) { return fixedText(value, 4); }

// The mean, lowest and highest of the cells above the diagonal of n x n.
std::string spread(const std::vector<double>& cells, std::size_t n) {
    double lo = 0, hi = 0, sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double v = cells[i * n + j];
            const bool first = i == 0 && j == 1;
            lo = first ? v : std::min(lo, v);
            hi = first ? v : std::max(hi, v);
            sum += v;
        }
    const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
    return "mean " + number(sum / pairs) + ", lowest " + number(lo) + ", highest " + number(hi);
}

std::string factorTable(const ConsensusResult& c) {
    const std::vector<double>& e = c.factor.eigenvalues;
    std::string values;
    for (std::size_t k = 0; k < std::min<std::size_t>(3, e.size()); ++k) values += (k ? ", " : "") + number(e[k]);
    const double ratio = e.size() > 1 && e[1] > 0 ? e[0] / e[1] : HUGE_VAL;
    const bool shared = ratio >= 3;
    const std::size_t n = c.kept.size();
    HtmlTable table({"Figure", "Value"}, "Consensus analysis (one factor, minimum residual)", true);
    table.rows = {{"Eigenvalues", values},
                  {"First over second", ratio > 1000 ? std::string("above 1000") : number(ratio)},
                  {"Adjusted Rand index of two people", spread(c.adjustedRand, n)},
                  {"Same-pile correlation of two people", spread(c.correlation, n)}};
    std::string out = htmlTable(table);
    if (c.factor.improper) out += notComputed("Warning: the one-factor fit is improper (a competence reached 1).");
    if (n < fewestPeople_c)
        out += notComputed("Warning: the ratio rests on " + countOf(static_cast<long long>(n), "person", "people") +
                           ", too few to tell (at least " + std::to_string(fewestPeople_c) + " are needed).");
    if (shared && c.factor.improper)
        out += paragraph("No verdict on a shared way of sorting (the fit that gives the eigenvalues is improper).");
    else
        out += paragraph(shared ? "Verdict: one shared way of sorting (the first eigenvalue is at least 3 times the "
                                  "second)."
                                : "Verdict: no single shared way of sorting (the first eigenvalue is less than 3 "
                                  "times the second).");
    return out;
}

std::string competenceTable(const ConsensusResult& c) {
    const std::size_t n = c.kept.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return c.factor.loadings[a] < c.factor.loadings[b]; });
    HtmlTable table({"Person", "Competence", "Piles", "Mean adjusted Rand"}, "Competence, lowest to highest", true);
    std::vector<int> negative;
    for (std::size_t i : order) {
        const int person = c.kept[i];
        table.rows.push_back({c.names.personLabel(person + 1), number(c.factor.loadings[i]),
                              std::to_string(c.piles[static_cast<std::size_t>(person)]),
                              number(c.meanAdjustedRand[i])});
        if (c.factor.loadings[i] < 0) negative.push_back(person);
    }
    std::sort(negative.begin(), negative.end());
    std::string names;
    for (std::size_t k = 0; k < negative.size(); ++k) names += (k ? "; " : "") + c.names.personLabel(negative[k] + 1);
    return htmlTable(table) +
           paragraph("Negative competence: " + (names.empty() ? std::string("nobody") : names) + ".");
}

}  // namespace

std::string mapSection(const StudyReport& r) {
    std::string out = sectionOpen("map", "The map");
    if (!r.stability.mapWithEllipses.empty()) {
        out += r.stability.mapWithEllipses;
    } else if (r.map) {
        const ScalingResult& m = *r.map;
        HtmlTable fit({"Figure", "Value"}, "The fit in two dimensions", true);
        fit.rows = {
            {"Stress-1", fixedText(m.stress, 4)},
            {"Stress-1 of shuffled data, mean", fixedText(m.permutedMean, 4)},
            {"Stress-1 in one and in three dimensions", fixedText(m.stress1d, 4) + ", " + fixedText(m.stress3d, 4)}};
        out += inlineSvg(scaleSvg(m), "fig-map", "The map of the objects and its Shepard diagram",
                         "Nonmetric scaling of the M1 sum in two dimensions: objects close together were often put "
                         "in one pile; beside it the Shepard diagram of the fit.") +
               htmlTable(fit);
        out += "<h3>Confidence ellipses</h3>\n" + notComputed(r.stability.missing);
    } else {
        out += notComputed(r.mapMissing);
    }
    out += howToRead(
        "Objects close together on the map were often put in one pile; only the distances count, not the axes. "
        "Stress-1 says how well the distances keep the order of the similarities: below 0.1 good, above 0.2 "
        "poor, and a stress near that of the shuffled data means the map says little. Where an object's "
        "ellipse is large, the people disagree about where it belongs.");
    return out + "</section>\n";
}

std::string peopleSection(const StudyReport& r) {
    std::string out = sectionOpen("people", "The people");
    if (!r.consensus) {
        out += notComputed(r.consensusMissing);
    } else {
        const ConsensusResult& c = *r.consensus;
        out += factorTable(c) + competenceTable(c);
        out += inlineSvg(consensusSvg(c), "fig-consensus", "Eigenvalues and competences of the people",
                         "The first eigenvalues as a scree, and each person's competence as a sorted bar.");
    }
    out += howToRead(
        "Each person's competence is how well their sorting agrees with the one the group shares (their "
        "loading on one factor of the people's agreement). A first eigenvalue at least three times the second "
        "says the people share one way of sorting; below that they may fall into camps. A negative competence "
        "is a person who sorted against the others: worth a look before trusting the groups.");
    return out + "</section>\n";
}

std::string enoughSection(const StudyReport& r) {
    std::string out = sectionOpen("enough", "How many people are enough");
    out += r.stability.missing.empty() ? r.stability.sampleSize : notComputed(r.stability.missing);
    out += howToRead(
        "The curve shows how closely the similarities of a random subset of n people match those of everyone; "
        "once it reaches 0.90 to 0.95, more people would change little. The Spearman-Brown figures project the "
        "same from how much two people agree.");
    return out + "</section>\n";
}
