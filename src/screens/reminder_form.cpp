#include "screens/reminder_form.h"

#include "screens/screen_kit.h"

namespace screens {

// Not built yet.
void addReminder() { playRefusalBeep(); }
void editReminder() { playRefusalBeep(); }
void runReminderForm() {}
void buildRecord() {}

}  // namespace screens
