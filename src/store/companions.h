// Reading the files kept beside the data file: its reminders' identities
// and its history. What cannot be read costs only what it held, never a
// reminder, and the user is told once.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "store/history.h"
#include "store/history_file.h"
#include "store/identities.h"

namespace store {

// Empty when there is none, or when it cannot be read.
IdentityFile readIdentities(const std::string& dataFile);
HistoryFile readHistoryFile(const std::string& dataFile);
History readHistory(const std::string& dataFile);

// Says once where a companion went when its place beside the data file is
// another user's: what names what it holds.
void tellKeptElsewhere(const platform::CompanionFile& where, std::string_view what);

inline constexpr std::string_view identitiesHeld = "the reminders' identities";
inline constexpr std::string_view versionsHeld = "the earlier versions for --undo";

}  // namespace store
