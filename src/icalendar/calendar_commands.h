// --export-ics and --import-ics: the exporter and the importer around the
// data file, for the command line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "store/reminders.h"

namespace icalendar {

// A calendar of a thousand reminders is well under a megabyte; a larger
// file is read up to here, for calendars that carry years of history.
inline constexpr std::size_t largestCalendar = 64 * 1024 * 1024;

// The file to import is no iCalendar, or is incomplete; what(): the report.
struct NotICalendar : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The file passes a limit of an import; what(): the report.
struct CalendarTooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The import would pass the table's capacity; nothing was imported.
struct NoRoom : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the data file without writing it, as --due does, and writes the
// calendar to path, or to standard output for "" or "-". Throws
// store::FileFailure and store::DamagedFile.
void runExport(store::Reminders& reminders, const std::string& path);

// Reads and judges the calendar at path ("-": standard input), then under
// the data file's lock adds its reminders and saves once. Reports each
// skipped event on standard error and a summary on standard output; whether
// every event was imported. The data file is untouched unless the import
// succeeds: the store's errors, and NotICalendar, CalendarTooLarge and
// NoRoom, say why.
bool runImport(store::Reminders& reminders, const std::string& path);

}  // namespace icalendar
