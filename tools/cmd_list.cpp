// list: being built.
#include "level_tool.h"

int RunList(const ToolOptions&, std::string* error) {
  *error = "list is not built yet";
  return 2;
}
