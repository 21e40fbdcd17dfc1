#include "analysis/report/report.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/report/html_page.h"
#include "analysis/report/report_parts.h"
#include "base/interruption.h"
#include "matrix/no_value.h"

namespace {

// Read on a screen 1280 px wide and printed on A4, a section to a page;
// pictures shrink to the width they have.
const char* const style_c =
    "body { font-family: sans-serif; color: #222222; max-width: 1180px; margin: 0 auto; padding: 0 24px 48px;"
    " line-height: 1.45; }\n"
    "h1 { font-size: 1.8em; margin-bottom: 0.2em; }\n"
    "h2 { font-size: 1.4em; border-bottom: 2px solid #1a4f8b; padding-bottom: 0.2em; margin-top: 2em; }\n"
    "h3 { font-size: 1.1em; margin-top: 1.4em; }\n"
    "nav ol { columns: 2; }\n"
    "table { border-collapse: collapse; margin: 0.6em 0 1em; font-size: 0.9em; }\n"
    "caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }\n"
    "th, td { border: 1px solid #cccccc; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }\n"
    "thead th { background: #eef2f7; }\n"
    "td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "table.grid { font-size: 0.75em; }\n"
    "table.grid td { padding: 0.1em 0.25em; }\n"
    "figure { margin: 1em 0; overflow-x: auto; }\n"
    "figure svg { max-width: 100%; height: auto; }\n"
    "figcaption { font-size: 0.9em; color: #555555; }\n"
    "p.none { border-left: 4px solid #c0392b; padding-left: 0.6em; color: #7a2318; }\n"
    "div.read { background: #f5f7fa; border-left: 4px solid #1a4f8b; padding: 0.1em 1em; margin: 1em 0; }\n"
    "div.read h3 { margin-top: 0.6em; }\n"
    "div.wide { overflow-x: auto; }\n"
    "pre { background: #f5f7fa; padding: 0.6em; overflow-x: auto; }\n"
    "@media print {\n"
    "  body { max-width: none; padding: 0; font-size: 10pt; }\n"
    "  section { break-before: page; }\n"
    "  section#study { break-before: auto; }\n"
    "  figure, table { break-inside: avoid; }\n"
    "  figure { overflow: visible; }\n"
    "  nav { break-after: page; }\n"
    "}\n"
    "@page { size: A4; margin: 15mm; }\n";

// The M1 sum of the sortings: per pair the people who sorted both that put
// the two together, scaled to all people (S x N / n, one rounding).
SquareTable sumOf(const StudySimilarity& study) {
    const int p = study.objects;
    const std::size_t n = static_cast<std::size_t>(p);
    SquareTable sum;
    sum.objects = p;
    sum.proximity = true;
    sum.names = study.names;
    sum.people = study.people;
    std::vector<double> cells(n * n, study.people);
    std::vector<std::int32_t> counts(n * n, study.people);
    bool incomplete = false;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < a; ++b) {
            const std::uint32_t sorted = study.sortedBoth[a * n + b];
            const double v =
                sorted ? static_cast<double>(study.together[a * n + b]) * study.people / sorted : notSorted_c;
            cells[a * n + b] = cells[b * n + a] = v;
            counts[a * n + b] = counts[b * n + a] = static_cast<std::int32_t>(sorted);
            incomplete = incomplete || sorted != static_cast<std::uint32_t>(study.people);
        }
    sum.cells = TableCells(std::move(cells));
    if (incomplete) sum.counts = PeoplePerPair(std::move(counts));
    return sum;
}

void addMap(StudyReport& r) {
    if (!r.variedPairs) {
        r.mapMissing =
            "Every pair of objects was put together by the same share of the people: there is no map to draw.";
        return;
    }
    if (const auto apart = unjoinedObjects(r.sum)) {
        r.mapMissing = "No chain of pairs sorted by someone joins " + r.sum.label(apart->first + 1) + " and " +
                       r.sum.label(apart->second + 1) + ": a map would place them against each other at random.";
        return;
    }
    r.map = scale(r.sum);
}

void addConsensus(StudyReport& r) {
    const SortingTable& s = *r.sortings;
    const int compared = peopleCompared(s);
    if (compared < 3) {
        r.consensusMissing = "Only " + countOf(compared, "person is", "people are") +
                             " left once those who put every object in one pile or every object alone are left "
                             "out: the consensus of the people needs at least 3.";
        return;
    }
    const TooFewShared few = tooFewShared(s);
    if (few.first >= 0) {
        r.consensusMissing = "People " + s.names.personLabel(few.first + 1) + " and " +
                             s.names.personLabel(few.second + 1) +
                             " sorted fewer than 3 objects in common: the consensus of the people needs at least 3.";
        return;
    }
    r.consensus = consensus(s);
}

std::string tableOfContents() {
    static const char* const entries[][2] = {{"study", "The study"},
                                             {"similarity", "How alike the objects are"},
                                             {"groups", "The groups"},
                                             {"map", "The map"},
                                             {"piles", "The pile names"},
                                             {"people", "The people"},
                                             {"enough", "How many people are enough"},
                                             {"made", "How this page was made"}};
    std::string out = "<nav aria-label=\"Contents\">\n<h2>Contents</h2>\n<ol>\n";
    for (const auto& entry : entries)
        out += std::string("<li><a href=\"#") + entry[0] + "\">" + entry[1] + "</a></li>\n";
    return out + "</ol>\n</nav>\n";
}

std::string madeSection(const StudyReport& r) {
    const std::string& n = r.setting.name;
    std::string out = sectionOpen("made", "How this page was made");
    out += paragraph("Made by koruvex " + r.setting.version + " with the command " + n +
                     "->report. Each section holds what these commands make of the same matrix, in the same numbers:");
    out += "<pre>" +
           htmlEscaped(n + "->groups\n" + n + "->m1\n" + n + ".m1->sum\n" + n + ".m1.agg->heatmap\n" + n +
                       ".m1.agg->scale\n" + n + "->consensus\n" + n + "->stability\n") +
           "</pre>\n";
    out += paragraph(
        "The map's random starts and the resamples come from fixed seeds, so the same study gives the same page.");
    if (!r.stability.seed.empty()) out += paragraph(r.stability.seed);
    return out + "</section>\n";
}

}  // namespace

std::string countOf(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string sectionOpen(const char* id, const std::string& heading) {
    return std::string("<section id=\"") + id + "\">\n<h2>" + htmlEscaped(heading) + "</h2>\n";
}

std::string howToRead(const std::string& text) {
    return "<div class=\"read\">\n<h3>How to read this</h3>\n" + paragraph(text) + "</div>\n";
}

std::string studyReportHtml(const SortingTable& sortings, const PileLabels& labels, const ReportSetting& setting) {
    StudyReport r;
    r.setting = setting;
    r.sortings = &sortings;
    r.study = similarityOfSortings(sortings);
    if (interrupted()) return "";
    r.sum = sumOf(r.study);
    r.variedPairs = r.sum.variedPairs();
    r.groups = groupsOfSortings(sortings, labels);
    if (interrupted()) return "";
    addMap(r);
    if (interrupted()) return "";
    addConsensus(r);
    if (interrupted()) return "";
    r.stability = stabilityParts(sortings);
    if (interrupted()) return "";

    std::string body;
    for (auto section :
         {studySection, similaritySection, groupsSection, mapSection, pilesSection, peopleSection, enoughSection}) {
        body += section(r);
        if (interrupted()) return "";
    }
    const HoistedStyles styled = hoistedStyles(body + madeSection(r));
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlEscaped("The study " + setting.name) + "</title>\n<style>\n" + style_c + styled.css +
           "</style>\n</head>\n<body>\n<header>\n<h1>" + htmlEscaped("The study " + setting.name) + "</h1>\n" +
           paragraph(countOf(sortings.people, "person", "people") + " sorted " +
                     countOf(sortings.objects, "object", "objects") + " into piles of their own.") +
           "</header>\n<main>\n" + tableOfContents() + styled.body + "</main>\n</body>\n</html>\n";
}
