#include "screens/record_chooser.h"

#include "screens/screen_kit.h"

namespace screens {

// Not built yet.
bool chooseRecord() { return false; }
void deleteReminder() { playRefusalBeep(); }

}  // namespace screens
