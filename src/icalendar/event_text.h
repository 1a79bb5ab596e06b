// The event text of a reminder from an iCalendar SUMMARY, in code page 437
// as records hold it, and the text by which an imported reminder is found
// among the held ones.
#pragma once

#include <string>
#include <string_view>

namespace icalendar {

// UTF-8 to printable code page 437 without the double quote: a character
// code page 437 has above ASCII is its byte (é 130, ß 225, £ 156, ½ 171),
// any other becomes a plain-ASCII stand-in where it has one (Á A, Œ OE,
// “ ', – -), otherwise "?"; a double quote becomes an apostrophe. A text of
// at most 40 characters stays so, blanks at its ends included; a longer one
// is trimmed and cut to 40, as the form stores it; nothing but blanks is
// the form's "* Unspecified Event *". The field editor still takes only
// ASCII: such bytes come only from a calendar or a hand-made file.
std::string eventFromSummary(std::string_view utf8);

// An event text as plain-ASCII stand-ins of its decoded text, trimmed and
// cut to 40: "Caf\x82" (code page 437) and "Cafe" are the same event.
std::string comparableEvent(std::string_view event);

// The record with its event as plain-ASCII stand-ins of the decoded text,
// cut to 40: two records of the same reminder compare equal whether their
// text holds "Café" as code page 437 or as the "Cafe" an import used to
// store.
std::string comparableRecord(std::string_view record);

}  // namespace icalendar
