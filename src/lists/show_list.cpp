#include "lists/show_list.h"

#include "screens/screen_kit.h"

namespace lists {

// Not built yet.
void showList() { screens::playRefusalBeep(); }

}  // namespace lists
