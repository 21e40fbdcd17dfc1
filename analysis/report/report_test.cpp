#include "analysis/report/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/report/html_page.h"

namespace {

// Rows of pile numbers, 0 for an object not sorted.
SortingTable tableOf(const std::vector<std::vector<int>>& rows, std::vector<std::string> names = {}) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = static_cast<int>(rows[0].size());
    for (const std::vector<int>& row : rows)
        for (int v : row) t.cells.push_back(v == 0 ? std::nan("") : v);
    t.names.objects = std::move(names);
    return t;
}

// Each person's piles named in pile order (values 1, 2, ...).
PileLabels labelsOf(const SortingTable& t, const std::vector<std::string>& texts) {
    PileLabelTable table;
    table.texts = texts;
    for (int person = 0; person < t.people; ++person) {
        table.people.emplace_back();
        for (std::size_t pile = 0; pile < texts.size(); ++pile)
            for (int o = 0; o < t.objects; ++o)
                if (t.at(person, o) == static_cast<double>(pile + 1)) {
                    table.people.back().push_back({o, static_cast<int>(pile)});
                    break;
                }
    }
    return PileLabels(std::move(table));
}

// Two planted groups of three, sorted by six people, one of whom swaps two
// objects.
SortingTable plantedStudy() {
    return tableOf({{1, 1, 1, 2, 2, 2},
                    {1, 1, 1, 2, 2, 2},
                    {1, 1, 2, 1, 2, 2},
                    {2, 2, 2, 1, 1, 1},
                    {1, 1, 1, 2, 2, 2},
                    {1, 1, 1, 2, 2, 3}},
                   {"apple", "pear", "plum", "hammer", "saw", "drill"});
}

std::string pageOf(const SortingTable& t, const PileLabels& labels = PileLabels()) {
    return studyReportHtml(t, labels, {"cards", "3.0"});
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ReportTest, APageHoldsEverySectionAndNothingFromOutside) {
    const SortingTable t = plantedStudy();
    const std::string page = pageOf(t, labelsOf(t, {"fruit", "tools", "power tools"}));
    ASSERT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    for (const char* id : {"study", "similarity", "groups", "map", "piles", "people", "enough", "made"}) {
        EXPECT_EQ(occurrences(page, std::string("<section id=\"") + id + "\">"), 1u) << id;
        EXPECT_EQ(occurrences(page, std::string("href=\"#") + id + "\""), 1u) << id;
    }
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    EXPECT_EQ(page.find("<?xml"), std::string::npos);
    // Each picture's styles are in the head, under its own id.
    EXPECT_EQ(occurrences(page, "<style>"), 1u);
    EXPECT_EQ(occurrences(page, "<svg"), 4u);
    EXPECT_EQ(occurrences(page, "role=\"img\""), 4u);
    EXPECT_NE(page.find("#fig-heatmap text.name {"), std::string::npos);
    // The groups and their names, as the groups analysis finds them.
    EXPECT_NE(page.find("Suggested: 2 groups"), std::string::npos);
    EXPECT_NE(page.find("fruit (5)"), std::string::npos);
    EXPECT_NE(page.find("apple; pear; plum"), std::string::npos);
    // Six people: the ratio of eigenvalues is no longer doubted.
    EXPECT_EQ(page.find("too few to tell"), std::string::npos);
    EXPECT_NE(page.find("cards.m1.agg-&gt;heatmap"), std::string::npos);
    // The same study makes the same bytes.
    EXPECT_EQ(page, pageOf(t, labelsOf(t, {"fruit", "tools", "power tools"})));
}

TEST(ReportTest, WhatCannotBeComputedIsSaidInItsSection) {
    struct Case {
        const char* what;
        SortingTable table;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"piles without names", plantedStudy(), {"The piles have no names"}},
        {"3 people, one of them with everything in one pile",
         tableOf({{1, 1, 2, 2}, {1, 2, 2, 1}, {1, 1, 1, 1}}),
         {"Only 2 people are left", "every object in one pile"}},
        {"a pair nobody sorted",
         tableOf({{1, 1, 2, 0}, {1, 2, 0, 2}, {1, 1, 2, 0}, {2, 1, 0, 1}, {1, 1, 0, 2}}),
         {"5 of 5 people sorted only some", "as no one sorted both objects", "no value: nobody sorted both"}},
        {"every pair alike", tableOf({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), {"no map to draw", "one colour"}},
    };
    for (const Case& c : cases) {
        const std::string page = pageOf(c.table);
        for (const std::string& says : c.says) EXPECT_NE(page.find(says), std::string::npos) << c.what << ": " << says;
        EXPECT_EQ(page.find("http"), std::string::npos) << c.what;
    }
}

TEST(ReportTest, AnInlinePictureKeepsItsIdsAndStylesToItself) {
    const std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\">\n"
        "<style>\ntext.name, rect { fill: red; }\n</style>\n<defs><linearGradient id=\"scale\"/></defs>\n"
        "<rect fill=\"url(#scale)\"/><use href=\"#scale\"/><text>url(#scale) &amp; &quot;</text>\n</svg>\n";
    const HoistedStyles figure = hoistedStyles(inlineSvg(svg, "fig-a", "A <heat> map", "Its cells."));
    EXPECT_EQ(figure.css, "\n#fig-a text.name, #fig-a rect { fill: red; }\n");
    EXPECT_EQ(figure.body,
              "<figure>\n<svg width=\"9\" id=\"fig-a\" role=\"img\" aria-label=\"A &lt;heat&gt; map\">\n"
              "<title>A &lt;heat&gt; map</title>\n<defs><linearGradient id=\"fig-a-scale\"/></defs>\n"
              "<rect fill=\"url(#fig-a-scale)\"/><use href=\"#fig-a-scale\"/><text>url(#scale) &amp; &quot;</text>\n"
              "</svg>\n<figcaption>Its cells.</figcaption>\n</figure>\n");
}

}  // namespace
