// Imported records into the record table: brought forward as the table's
// own records are, and only those the table does not hold already.
#pragma once

#include <string>
#include <vector>

#include "store/record_table.h"

namespace icalendar {

struct NewRecords {
  std::vector<std::string> records;  // to add, brought forward
  std::vector<std::string> uids;     // their UIDs from the calendar; empty when none
  int alreadyThere = 0;              // imported records the table holds already
};

// Each imported record after the start-up update of today, compared count
// for count with the table (brought forward beforehand) by its decoded
// text (comparableRecord): the same reminder
// twice in the table and once in the calendar is already there, twice in
// the calendar and once in the table is added once.
// uids: each imported record's UID, as the calendar gave it.
NewRecords newRecords(const store::RecordTable& table, const std::vector<std::string>& imported,
                      const std::vector<std::string>& uids = {});

// Adds them after the table's records and brings the table back into date
// order.
void addRecords(store::RecordTable& table, const NewRecords& added);

}  // namespace icalendar
