#include "shell/failures.h"

#include "cli/commands.h"
#include "icalendar/calendar_commands.h"
#include "platform/platform.h"
#include "shell/exit_status.h"
#include "store/errors.h"
#include "sync/sync_command.h"

namespace shell {

// The platform ends the program itself on a signal and for an unknown
// terminal; the table tells the same statuses.
static_assert(exitStatus(Exit::signal) == platform::signalStatusBase);
static_assert(exitStatus(Exit::unknownTerminal) == platform::unknownTerminalStatus);

void endProgram(Exit name, std::string_view message) {
  platform::endProgram(exitStatus(name), message);
}

void endOnFailure(const std::function<void()>& work) {
  try {
    work();
  } catch (const store::DamagedFile& e) {
    endProgram(Exit::damagedFile, e.what());
  } catch (const store::FileFailure& e) {
    endProgram(Exit::fileFailure, e.what());
  } catch (const store::InUse& e) {
    endProgram(Exit::inUse, e.what());
  } catch (const icalendar::NotICalendar& e) {
    endProgram(Exit::notICalendar, e.what());
  } catch (const icalendar::CalendarTooLarge& e) {
    endProgram(Exit::calendarTooLarge, e.what());
  } catch (const icalendar::NoRoom& e) {
    endProgram(Exit::eventsSkipped, e.what());
  } catch (const cli::BadValue& e) {
    endProgram(Exit::unknownOption, e.what());
  } catch (const cli::TableFull& e) {
    endProgram(Exit::tableFull, e.what());
  } catch (const syncing::SyncRefused& e) {
    endProgram(Exit::syncRefused, e.what());
  }
}

}  // namespace shell
