#ifndef KORUVEX_ANALYSIS_REPORT_REPORT_H
#define KORUVEX_ANALYSIS_REPORT_REPORT_H

#include <string>

#include "analysis/report/report_setting.h"
#include "matrix/pile_labels.h"
#include "matrix/sorting_table.h"

// A caller (the shell's "report") calls studyReportHtml() on a PDF
// matrix's sortings (at least 3 objects) and writes it to
// <name>.report.html. Nothing here prints or touches a file; the work stops
// early with Ctrl-C (interrupted()) and its result is then to be thrown away.
//
// The whole study as one page for a browser or a printer: who took part,
// the heat map of the similarities, the groups with their names, the map,
// the pile names, the people's consensus and how many people are enough,
// each made by the very functions of the analysis that writes it as files
// (the same numbers), with a note on how to read it. What cannot be
// computed for this study (no pile names, too few people, pairs without a
// value) is said in its section. The page needs nothing beyond itself:
// pictures are inline SVG, styles are inline, there is no script, and it
// holds no date, so the same study gives the same bytes.

std::string studyReportHtml(const SortingTable& sortings, const PileLabels& labels, const ReportSetting& setting);

#endif
