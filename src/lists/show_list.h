// The view and check lists, drawn page by page, and the working state of
// the list that is open. Only showList and pagePause change that state.
#pragma once

#include <string>

namespace lists {

// "ALL" for the view list, "CHECK" for the check list; set by the caller.
inline std::string listMode;

inline int pageStart = 1;    // record the current page was built from
inline int recordIndex = 0;  // record being examined
inline int listRow = 3;      // row last written; 3 while the page has no rows
inline int rowsShown = 0;    // rows written since the list opened
inline bool quitRequest = false;
inline bool redrawRequest = false;

void resetListState();

// Shows the list the list mode selects; returns when the user leaves it.
void showList();

// The key wait at the foot of a page: Enter, ESC, F1 (help, then redraw)
// and F9 (print, keep waiting); other keys are refused.
void pagePause();

}  // namespace lists
