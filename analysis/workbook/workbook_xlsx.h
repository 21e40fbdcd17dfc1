#ifndef KORUVEX_ANALYSIS_WORKBOOK_WORKBOOK_XLSX_H
#define KORUVEX_ANALYSIS_WORKBOOK_WORKBOOK_XLSX_H

#include <string>

#include "analysis/workbook/workbook.h"

// The workbook as the bytes of an .xlsx file (Office Open XML), each sheet
// with its header row in bold, numbers stored as numbers and every text as
// a text (a name that begins with "=" is never a formula), made by
// libxlsxwriter. The library writes to a file: it writes to a file of its
// own beside target (base/output_file_temporary.h) that no name points at
// and that is gone once read back, so that nothing is left of it whatever
// happens. The same workbook gives the same bytes (the file's date is
// fixed). Stops early with Ctrl-C (interrupted()).
struct XlsxBytes {
    std::string bytes;
    int error = 0;  // an errno value when the file could not be made (EINTR when interrupted)
};

XlsxBytes xlsxOf(const Workbook& book, const std::string& target);

#endif
