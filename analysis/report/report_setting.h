#ifndef KORUVEX_ANALYSIS_REPORT_REPORT_SETTING_H
#define KORUVEX_ANALYSIS_REPORT_REPORT_SETTING_H

#include <string>

// What the page of a study says of how it was made.
struct ReportSetting {
    std::string name;     // the matrix the page is of, as the prompt names it
    std::string version;  // of koruvex
};

#endif
