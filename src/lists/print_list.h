// The printed reminder list.
#pragma once

#include <string>
#include <string_view>

namespace lists {

// Prints the list that the list mode selects, from the first record.
void printList();

// The same list as UTF-8 text for a pipe: the page head once, the records,
// the closing rule; LF line ends, no form feeds, a final newline.
std::string listAsText();

}  // namespace lists
