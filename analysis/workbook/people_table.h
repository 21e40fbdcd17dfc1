#ifndef KORUVEX_ANALYSIS_WORKBOOK_PEOPLE_TABLE_H
#define KORUVEX_ANALYSIS_WORKBOOK_PEOPLE_TABLE_H

#include "analysis/consensus/consensus.h"
#include "base/csv_table.h"

// The cells of the consensus analysis's people file (peopleCsv()), read
// back from its text so that a sheet holds every column it has: a field
// that reads whole as a finite number is a number, an empty one no value,
// and the label column each person's name as it is (the file's text may
// carry an apostrophe that keeps a spreadsheet from running it).
CsvTable peopleTable(const ConsensusResult& result);

#endif
