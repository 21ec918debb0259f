// The library check's report printed on standard output, in the form asked for.
#pragma once

#include <string>

#include "library_check.h"

enum class ReportForm {
  kText,      // the table and the counts, for people
  kProblems,  // the defects only, one a line ("Bricks.lst:3: 2 red: ...")
  kJson,      // one JSON object
};

// Prints the report and returns the check's status as an exit status (CheckStatus's value);
// kNotChecked puts the report's error in *error, and in the JSON form prints it as
// {"status": 2, "error": ...}.
int PrintLibraryReport(const LibraryReport& report, ReportForm form, std::string* error);
