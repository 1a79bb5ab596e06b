// Assembles keys from the input events curses delivers: an ESC and the
// bytes after it become one key, however long the sequence runs, and mouse
// reports nobody asked for vanish whole. Pure: events and the time they were
// read go in, keys come out, so every delay can be tested with made-up time.
// Also the bounded type-ahead that holds keys decoded while a tone plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// What follows the terminal's mouse prefix (terminfo kmous) once curses has
// matched it: three bytes after ESC [ M, or parameters up to M or m after
// ESC [ <.
enum class MouseReport { x10, sgr };

class KeyDecoder {
 public:
  using Millis = std::int64_t;

  explicit KeyDecoder(MouseReport mouse) : mouse_(mouse) {}

  // A character curses read at time now.
  void character(char32_t ch, Millis now);
  // A key curses recognised, already in the program's form.
  void key(const std::string& key, Millis now);
  // Curses matched the terminal's mouse prefix; the report's rest follows.
  void mouse(Millis now);
  // Nothing came until now: a sequence whose next byte is overdue ends.
  void quiet(Millis now);
  // How long the caller may wait for the next event before calling quiet;
  // -1 when nothing is pending and it may wait as long as it likes.
  int patience(Millis now) const;

  bool hasKey() const { return !keys_.empty(); }
  std::string takeKey();

 private:
  enum class State { ground, escape, mouseReport };
  void escapeByte(char32_t ch);
  void mouseByte(char32_t ch);
  void emit(std::string key) { keys_.push_back(std::move(key)); }
  int gapLimit() const;

  MouseReport mouse_;
  State state_ = State::ground;
  std::string sequence_;  // what followed the ESC: its start and its end
  int mouseBytesLeft_ = 0;
  Millis lastEvent_ = 0;
  std::deque<std::string> keys_;
};

// Keys that came while the program was busy, at most as many as a PC
// keyboard buffer held; what comes beyond that is dropped.
class TypeAhead {
 public:
  static constexpr std::size_t capacity = 15;
  void offer(std::string key) {
    if (keys_.size() < capacity) keys_.push_back(std::move(key));
  }
  bool empty() const { return keys_.empty(); }
  std::string take() {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<std::string> keys_;
};

}  // namespace platform
