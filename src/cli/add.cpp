#include "cli/add.h"

#include "cli/reminder_fields.h"
#include "dates/recurrence.h"

namespace cli {

// The refusals in the order: the date's form, type, lead days, event, and
// then the date check, which depends on the type.
AddVerdict checkAdd(const AddRequest& request, dates::DateValue today) {
  if (!typedDate(request.date, today)) return {{}, dateValue(request.date, today, true).problem};
  const FieldValue type = typeValue(request.type.value_or("O")),
                   lead = leadValue(request.leadDays.value_or("30")),
                   event = eventValue(request.event);
  for (const FieldValue* f : {&type, &lead, &event})
    if (!f->problem.empty()) return {{}, f->problem};
  // Only a one-time date must not have passed: a periodic one comes forward.
  const FieldValue date = dateValue(request.date, today, !dates::isPeriodic(type.stored[0]));
  if (!date.problem.empty()) return {{}, date.problem};
  return {dates::broughtForward(date.stored + event.stored + type.stored + lead.stored, today), {}};
}

}  // namespace cli
