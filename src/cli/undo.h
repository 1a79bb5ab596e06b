// kalendrix --undo: the data file as it was before its last save.
#pragma once

namespace cli {

// Takes the data file's lock (status 4 while a menu holds it), puts back
// the version the last save replaced, says so on standard output and ends
// the program with status 0. The version it replaces is kept in turn, so a
// second --undo brings it back.
[[noreturn]] void runUndo();

}  // namespace cli
