#include "cli/typed_date.h"

#include <charconv>
#include <chrono>

#include "text/number_format.h"

namespace cli {

namespace {

namespace chr = std::chrono;

bool isDigits(std::string_view s, std::size_t least, std::size_t most) {
  return s.size() >= least && s.size() <= most &&
         s.find_first_not_of("0123456789") == std::string_view::npos;
}

int valueOf(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::string lowerCased(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<TypedDate> isoDate(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-' || !isDigits(d.substr(0, 4), 4, 4) ||
      !isDigits(d.substr(5, 2), 2, 2) || !isDigits(d.substr(8, 2), 2, 2))
    return std::nullopt;
  return TypedDate{valueOf(d.substr(0, 4)), valueOf(d.substr(5, 2)), valueOf(d.substr(8, 2))};
}

std::optional<TypedDate> formDate(std::string_view d) {
  const auto first = d.find('/'), second = d.find('/', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  const auto month = d.substr(0, first), day = d.substr(first + 1, second - first - 1),
             year = d.substr(second + 1);
  if (!isDigits(month, 1, 2) || !isDigits(day, 1, 2) || !isDigits(year, 1, 4)) return std::nullopt;
  return TypedDate{valueOf(year), valueOf(month), valueOf(day)};
}

TypedDate fieldsOf(chr::sys_days day) {
  const chr::year_month_day ymd{day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Days from today that a word names; nothing for a text that is none.
std::optional<long> daysOn(std::string_view word, chr::weekday todays) {
  const std::string w = lowerCased(word);
  if (w == "today") return 0;
  if (w == "tomorrow") return 1;
  // Far enough that any count beyond is out of range as well.
  if (w.starts_with('+') && isDigits(w.substr(1), 1, 64))
    return w.size() > 7 ? 999999 : valueOf(w.substr(1));
  for (unsigned d = 0; d < 7; ++d) {
    const std::string name = lowerCased(dates::weekdayNames[d + 1]);
    if (w == name || w == name.substr(0, 3)) {
      const long ahead = (chr::weekday{d} - todays).count();
      return ahead == 0 ? 7 : ahead;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TypedDate> typedDate(std::string_view text, dates::DateValue today) {
  if (auto iso = isoDate(text)) return iso;
  if (auto form = formDate(text)) return form;
  const chr::sys_days day{chr::days{static_cast<long>(today)}};
  if (const auto ahead = daysOn(text, chr::weekday{day})) return fieldsOf(day + chr::days{*ahead});
  return std::nullopt;
}

std::string isoText(const TypedDate& d) {
  return text::zeroPadded(d.year, 4) + "-" + text::zeroPadded(d.month, 2) + "-" +
         text::zeroPadded(d.day, 2);
}

}  // namespace cli
