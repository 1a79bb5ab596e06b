// The identity a reminder gets from its own record when it has none on
// file: every export of a data file whose identities were never written
// gave it this one, and the first save keeps it, so that a calendar that
// took in such an export finds the same reminders again.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_table.h"

namespace dates {

// A hash of what the start-up update never changes in the record: for a
// periodic reminder its event, type, lead days and where in its cycle it
// falls; for a one-time one the whole record.
std::string uidStem(std::string_view record);

// Each entry's identity: its own, unless it has none or an earlier entry
// has it; then "<stem>-N@kalendrix" with the first N that no entry holds
// and none before it was given.
std::vector<std::string> identitiesOf(std::span<const store::Reminder> entries);
// Gives each entry the one identitiesOf names.
void giveIdentities(store::RecordTable& table);

}  // namespace dates
