// libical, loaded when a calendar is first imported: linked in, it and the
// ICU libraries it pulls would cost every run about 1.7 ms and 3 MB before
// main.
#pragma once

#include <libical/ical.h>

namespace icalendar {

// The libical functions the importer calls, under their own names.
struct IcalLibrary {
// clang-format off
#define KALENDRIX_ICAL_FUNCTIONS(X) \
  X(icalparser_parse_string) \
  X(icalcomponent_free) \
  X(icalcomponent_add_component) \
  X(icalcomponent_remove_component) \
  X(icalcomponent_isa) \
  X(icalcomponent_get_first_component) \
  X(icalcomponent_get_next_component) \
  X(icalcomponent_get_first_property) \
  X(icalcomponent_get_next_property) \
  X(icalcomponent_count_properties) \
  X(icalcomponent_get_dtstart) \
  X(icalcomponent_get_dtend) \
  X(icalcomponent_get_summary) \
  X(icalcomponent_get_uid) \
  X(icalcomponent_get_status) \
  X(icalproperty_get_rrule) \
  X(icalproperty_get_trigger) \
  X(icalproperty_get_action) \
  X(icalproperty_get_first_parameter) \
  X(icalproperty_get_x_name) \
  X(icalproperty_get_value_as_string) \
  X(icalparameter_get_related) \
  X(icalparameter_get_xlicerrortype) \
  X(icalrecurrencetype_as_string) \
  X(icalrecurrencetype_day_day_of_week) \
  X(icalrecurrencetype_day_position) \
  X(icaltime_is_null_time) \
  X(icaltime_as_timet_with_zone)
// clang-format on
#define KALENDRIX_ICAL_MEMBER(name) decltype(&::name) name = nullptr;
  KALENDRIX_ICAL_FUNCTIONS(KALENDRIX_ICAL_MEMBER)
#undef KALENDRIX_ICAL_MEMBER
};

inline constexpr const char* icalLibraryName = "libical.so.3";

// Loads the library on the first call. Throws platform::LibraryError when
// it is not installed or lacks a function.
const IcalLibrary& ical();

}  // namespace icalendar
