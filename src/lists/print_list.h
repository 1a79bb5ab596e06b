// The printed reminder list.
#pragma once

#include <functional>
#include <string_view>

namespace lists {

// Prints the list that the list mode selects, from the first record.
void printList();

using PrintoutSink = std::function<void(std::string_view)>;
// The same printout, first space to closing form feed, handed piece by
// piece to out instead of the printer; no screen, no tones.
void writePrintout(const PrintoutSink& out);

}  // namespace lists
