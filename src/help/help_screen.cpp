#include "help/help_screen.h"

#include "screens/screen_kit.h"

namespace help {

// Not built yet: refused like any key the menu does not accept.
void showHelp(std::string_view) { screens::playRefusalBeep(); }

}  // namespace help
