// diff: being built.
#include "level_tool.h"

int RunDiff(const ToolOptions&, std::string* error) {
  *error = "diff is not built yet";
  return 2;
}
