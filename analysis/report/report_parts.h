#ifndef KORUVEX_ANALYSIS_REPORT_REPORT_PARTS_H
#define KORUVEX_ANALYSIS_REPORT_REPORT_PARTS_H

#include <optional>
#include <string>

#include "analysis/consensus/consensus.h"
#include "analysis/groups/groups.h"
#include "analysis/report/report_setting.h"
#include "analysis/report/report_stability.h"
#include "analysis/scaling/scaling.h"
#include "matrix/pile_labels.h"
#include "matrix/sorting_table.h"
#include "matrix/square_table.h"

// What the page of a study is made of: the results of each analysis, or
// why it could not be made.
struct StudyReport {
    ReportSetting setting;
    const SortingTable* sortings = nullptr;
    StudySimilarity study;
    // The sum of the people's M1 matrices, as ->m1 and ->sum make it (a
    // pair S x N / n): what the heat map and the map are drawn from.
    SquareTable sum;
    bool variedPairs = false;  // some two pairs with a value differ
    GroupsResult groups;
    std::optional<ScalingResult> map;
    std::string mapMissing;
    std::optional<ConsensusResult> consensus;
    std::string consensusMissing;
    ReportStability stability;
};

// The sections of the page, each a <section> with its <h2>.
std::string studySection(const StudyReport& r);
std::string similaritySection(const StudyReport& r);
std::string groupsSection(const StudyReport& r);
std::string mapSection(const StudyReport& r);
std::string pilesSection(const StudyReport& r);
std::string peopleSection(const StudyReport& r);
std::string enoughSection(const StudyReport& r);

// The opening of a section and its note on how to read it.
std::string sectionOpen(const char* id, const std::string& heading);
std::string howToRead(const std::string& text);

// "1 person", "5 people"; "1 object".
std::string countOf(long long n, const char* one, const char* many);

#endif
