"""Hostile calendars for --import-ics, as an adversarial trial found them:
a time zone libical would expand minute by minute from 1601, one line of
63 MB (and 10 MB), 500 rules that never fall, 300,000 nested components,
63 MiB of small events, components of millions of values or parameters, a
SUMMARY of millions of blanks. Used by test_ics_limits.py and
bench/import_speed.py."""


def calendar(body):
    return b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + b"END:VCALENDAR\r\n"


def event(n, start=b"20250310", summary=b"e", rule=b""):
    return (b"BEGIN:VEVENT\r\nUID:%d@test\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:%s\r\n"
            b"SUMMARY:%s\r\n%sEND:VEVENT\r\n" % (n, start, summary, rule))


def zoned(frequency):
    """The 442-byte file: one zone whose rule repeats every minute or second
    from 1601, and one event in it."""
    return calendar(
        b"BEGIN:VTIMEZONE\r\nTZID:Hostile\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n"
        b"TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=" + frequency + b"\r\n"
        b"END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z@test\r\n"
        b"DTSTAMP:20250101T000000Z\r\nDTSTART;TZID=Hostile:20250310T100000\r\nSUMMARY:z\r\n"
        b"END:VEVENT\r\n")


def many_values(prefix, value, lines=9_980, size=(64 << 20) - 4096):
    """A component's worth of lines of one property, each of as many values
    as fit, to about 64 MiB."""
    per_line = (size // lines - len(prefix) - 2) // (len(value) + 1)
    return (prefix + b",".join([value] * per_line) + b"\r\n") * lines


def zone_of(body):
    return calendar(b"BEGIN:VTIMEZONE\r\nTZID:Many\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                    b"TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n" + body +
                    b"END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z@test\r\n"
                    b"DTSTAMP:20250101T000000Z\r\nDTSTART;TZID=Many:20300310T100000\r\n"
                    b"SUMMARY:z\r\nEND:VEVENT\r\n")


def event_of(body):
    return calendar(event(1, b"20300310", rule=b"RRULE:FREQ=WEEKLY\r\n" + body))


def small_events(size):
    one = b"BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20300101\r\nEND:VEVENT\r\n"
    return calendar(one * (size // len(one)))


# name, calendar, status, what standard error says of it
HOSTILE = [
    ("(a) a minutely time zone", lambda: zoned(b"MINUTELY"), 2,
     b'its time zone "Hostile" changes its offset more often than once a year (FREQ=MINUTELY)'),
    ("(a) a secondly time zone", lambda: zoned(b"SECONDLY"), 2, b"(FREQ=SECONDLY)"),
    ("(b) a SUMMARY of one 63 MB line", lambda: calendar(event(1, summary=b"x" * 63_000_000)), 2,
     b"line 8 is longer than 8,388,608 octets"),
    ("(b) a SUMMARY of one 10 MB line", lambda: calendar(event(1, summary=b"x" * 10_000_000)), 2,
     b"line 8 is longer than"),
    ("(c) 500 rules that never fall",
     lambda: calendar(b"".join(event(n, b"20250228", rule=b"RRULE:FREQ=YEARLY;BYMONTH=2;"
                                     b"BYMONTHDAY=30\r\n") for n in range(500))), 1,
     b"no reminder type repeats exactly as its rule does"),
    # Balanced, so that libical reads it whole, then frees it by recursion.
    ("(d) 300,000 nested components",
     lambda: calendar(b"BEGIN:X-A\r\n" * 300_000 + b"END:X-A\r\n" * 300_000), 2,
     b"its components are nested more than 10 deep (line 13)"),
    ("(e) 63 MiB of small events", lambda: small_events(63 << 20), 2,
     b"it holds more than 200,000 components"),
    # libical makes a property of each value: 1.2 to 1.8 GB, as each was read.
    ("(f) a time zone of 9,980 RDATE lines in 64 MiB",
     lambda: zone_of(many_values(b"RDATE:", b"20250101T000000")), 2,
     b"the component on line 4 has more than 20,000 values and parameters"),
    ("(f) 9,000 RDATE lines of 400 values",
     lambda: zone_of((b"RDATE:" + b",".join([b"20250101T000000"] * 400) + b"\r\n") * 9_000), 2,
     b"the component on line 4 has more than 20,000 values"),
    ("(f) an event of 9,980 EXDATE lines in 64 MiB",
     lambda: event_of(many_values(b"EXDATE:", b"20300317T000000")), 2,
     b"the component on line 4 has more than 20,000 values"),
    ("(f) an event of 9,980 CATEGORIES lines in 64 MiB",
     lambda: event_of(many_values(b"CATEGORIES:", b"category")), 2,
     b"the component on line 4 has more than 20,000 values"),
    # Each parameter costs libical a search of those before it: 30 s.
    ("(g) an event of 9,980 lines of 1,670 parameters",
     lambda: event_of((b"X-A" + b";P=1" * 1_670 + b":x\r\n") * 9_980), 2,
     b"line 10 has more than 100 parameters"),
    ("(h) a SUMMARY of 8,000,000 blanks and a word",
     lambda: calendar(event(1, summary=b" " * 8_000_000 + b"x")), 1,
     b'skipped "x" (2025-03-10): it happened once and has passed'),
]


