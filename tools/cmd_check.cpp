// check: the library check (library_check.cpp) on the folder the options name, its report
// printed as library_report.cpp writes it.
#include "level_tool.h"
#include "library_check.h"
#include "library_report.h"

void PrintCheckError(const std::string& message) {
  LibraryReport report;
  report.status = CheckStatus::kNotChecked;
  report.error = message;
  std::string error;
  PrintLibraryReport(report, ReportForm::kJson, &error);
}

int RunCheck(const ToolOptions& options, std::string* error) {
  std::string looked;
  const LibraryReport report = CheckLibrary(LibraryFolder(options, {}, &looked), looked);
  const ReportForm form = options.json    ? ReportForm::kJson
                          : options.quiet ? ReportForm::kProblems
                                          : ReportForm::kText;
  return PrintLibraryReport(report, form, error);
}
