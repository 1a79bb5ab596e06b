// The view and check lists, drawn page by page.
#pragma once

#include <string>

namespace lists {

// "ALL" for the view list, "CHECK" for the check list; set by the caller.
inline std::string listMode;

void showList();

}  // namespace lists
