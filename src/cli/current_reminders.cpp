#include "cli/current_reminders.h"

#include <string>

#include "dates/record_identity.h"
#include "dates/recurrence.h"
#include "platform/platform.h"
#include "store/data_file.h"
#include "text/printable.h"

namespace cli {

namespace {

std::string shownPath(const std::string& name) {
  try {
    return text::shownName(platform::absoluteName(name));
  } catch (const platform::FileError&) {
    return text::shownName(name);
  }
}

}  // namespace

// Read only: the identities the load gives are never written.
void loadRecordsAsOnFile(store::Reminders& reminders, bool identities) {
  if (identities)
    store::loadExistingRecords(reminders, store::Identities::all, dates::giveIdentities);
  else
    store::loadExistingRecords(reminders, store::Identities::none);
}

void loadCurrentReminders(store::Reminders& reminders, bool identities) {
  loadRecordsAsOnFile(reminders, identities);
  dates::runStartupUpdate(reminders.table);
}

void tellMissingDataFile(const std::string& dataFile) {
  platform::writeStandardError("kalendrix: no reminders: " + shownPath(dataFile) +
                               " does not exist (--file or KALENDRIX_FILE names the data "
                               "file)\n");
}

void noteMissingDataFile(const std::string& dataFile) {
  if (!platform::fileExists(dataFile)) tellMissingDataFile(dataFile);
}

void loadCurrentRemindersForScript(store::Reminders& reminders, bool identities) {
  noteMissingDataFile(reminders.path);
  loadCurrentReminders(reminders, identities);
}

}  // namespace cli
