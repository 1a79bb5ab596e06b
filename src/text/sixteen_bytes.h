// Texts looked at sixteen bytes at a time, in the compiler's vectors (SSE2
// on x86-64): every record of a file, and every line of a list, is looked
// at on every start.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

using Bytes16 = unsigned char __attribute__((vector_size(16)));
// What comparing them gives: each lane all ones where the comparison holds.
using Marks16 = signed char __attribute__((vector_size(16)));

// The sixteen bytes of s from at on, which must hold them.
inline Bytes16 sixteenBytesAt(std::string_view s, std::size_t at) {
  Bytes16 b;
  std::memcpy(&b, s.data() + at, sizeof b);
  return b;
}

// Calls look(bytes) on every sixteen bytes of s, which is at least that
// long; the last sixteen close the scan, overlapping the ones before.
template <typename Look>
void forEachSixteenBytes(std::string_view s, Look look) {
  const auto at = [&s](std::size_t i) { return sixteenBytesAt(s, i); };
  look(at(s.size() - sizeof(Bytes16)));
  for (std::size_t i = 0; i + sizeof(Bytes16) < s.size(); i += sizeof(Bytes16)) look(at(i));
}

// The first lane whose mark is set, from 0; 16 for none.
inline int firstMarkedLane(Marks16 marks) {
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  const auto first = [](std::uint64_t half) {
    return std::endian::native == std::endian::little ? std::countr_zero(half) / 8
                                                      : std::countl_zero(half) / 8;
  };
  return halves[0] ? first(halves[0]) : halves[1] ? 8 + first(halves[1]) : 16;
}

// Whether any bit of any lane is set.
template <typename Lanes>
bool anyLaneSet(Lanes lanes) {
  static_assert(sizeof lanes == 16);
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace text
