// sheet: being built.
#include "level_tool.h"

int RunSheet(const ToolOptions&, std::string* error) {
  *error = "sheet is not built yet";
  return 2;
}
