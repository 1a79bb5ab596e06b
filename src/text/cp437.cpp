#include "text/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "text/sixteen_bytes.h"

namespace text {

namespace {
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (char c : cp437) appendUtf8(out, cp437ToUnicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string cp437TextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  appendCp437TextAsUtf8(out, cp437);
  return out;
}

// Whether every byte is below 128, looked at sixteen at a time.
bool isAscii(std::string_view s) {
  if (s.size() < sizeof(Bytes16))
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  Bytes16 any{};
  forEachSixteenBytes(s, [&any](Bytes16 b) { any |= b; });
  return !anyLaneSet(any & 0x80);
}

// Whole lists go through here: plain ASCII, the usual text, is copied at
// once, and so are the runs of it between glyphs.
void appendCp437TextAsUtf8(std::string& out, std::string_view cp437) {
  if (isAscii(cp437)) {
    out.append(cp437);
    return;
  }
  const auto isGlyph = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  for (auto at = cp437.begin(); at != cp437.end();) {
    const auto glyph = std::find_if(at, cp437.end(), isGlyph);
    out.append(at, glyph);
    if (glyph == cp437.end()) break;
    appendUtf8(out, cp437ToUnicode[static_cast<unsigned char>(*glyph)]);
    at = glyph + 1;
  }
}

char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + extra > s.size()) return 0xFFFD;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra;
  return cp;
}

unsigned char cp437ByteOf(char32_t cp) {
  using Entry = std::pair<char32_t, unsigned char>;
  static constexpr auto table = [] {
    std::array<Entry, 128> t{};
    for (int b = 128; b < 256; ++b) t[b - 128] = {cp437ToUnicode[b], static_cast<unsigned char>(b)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  const auto it = std::lower_bound(table.begin(), table.end(), Entry{cp, 0});
  return it != table.end() && it->first == cp ? it->second : 0;
}

}  // namespace text
