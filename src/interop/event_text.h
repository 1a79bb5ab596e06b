// The event text of a reminder from an iCalendar SUMMARY: only what the
// field editor lets into the event field.
#pragma once

#include <string>
#include <string_view>

namespace interop {

// UTF-8 to printable ASCII without the double quote: a character the field
// editor would refuse becomes its plain-ASCII stand-in where it has one (é
// e, ß ss, “ '), otherwise "?"; a double quote becomes an apostrophe. Then
// trimmed and cut to 40 characters, as the form stores it; nothing left is
// the form's "* Unspecified Event *".
std::string eventFromSummary(std::string_view utf8);

}  // namespace interop
