#include "lists/print_list.h"

#include "screens/screen_kit.h"

namespace lists {

// Not built yet.
void printList() { screens::playRefusalBeep(); }

}  // namespace lists
