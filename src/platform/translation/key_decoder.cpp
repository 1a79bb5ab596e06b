#include "platform/translation/key_decoder.h"

#include <algorithm>

#include "platform/translation/key_map.h"

namespace platform {

namespace {

// Curses hands an ESC over only after its own ESC delay, so the ESC stands
// alone unless the next byte is already there.
constexpr int firstByteGapMs = 0;
// The rest of a sequence follows at once; a pause this long ends it.
constexpr int sequenceGapMs = 10;
// No key's sequence is this long; longer ones keep their start and end only.
constexpr std::size_t keptBytes = 32;

}  // namespace

void KeyDecoder::character(char32_t ch, Millis now) {
  lastEvent_ = now;
  switch (state_) {
    case State::ground:
      if (ch == static_cast<char32_t>(keys::escape.code)) {
        state_ = State::escape;
        sequence_.clear();
      } else {
        emit(keyFromCharacter(ch));
      }
      return;
    case State::escape: return escapeByte(ch);
    case State::mouseReport: return mouseByte(ch);
  }
}

void KeyDecoder::escapeByte(char32_t ch) {
  if (sequence_.size() >= keptBytes) sequence_.erase(keptBytes / 2, 1);
  sequence_ += ch < 0x80 ? static_cast<char>(ch) : '\xff';
  switch (scanEscapeSequence(sequence_)) {
    case EscapeScan::incomplete: return;
    case EscapeScan::complete:
      emit(keyFromEscapeSequence(sequence_));
      state_ = State::ground;
      return;
    case EscapeScan::loneEscape:  // this ESC starts the next key
      emit(keys::escape);
      sequence_.clear();
      return;
  }
}

void KeyDecoder::mouseByte(char32_t ch) {
  bool last = mouse_ == MouseReport::x10 ? --mouseBytesLeft_ == 0 : ch >= 0x40 && ch <= 0x7e;
  if (last) state_ = State::ground;
}

void KeyDecoder::key(const std::string& key, Millis now) {
  lastEvent_ = now;
  if (state_ == State::escape)
    emit(keys::unknownExtended);  // ESC before a key curses knows: Alt and such
  else if (!key.empty())
    emit(key);
  state_ = State::ground;
}

void KeyDecoder::mouse(Millis now) {
  if (state_ == State::escape) emit(keys::unknownExtended);
  lastEvent_ = now;
  state_ = State::mouseReport;
  mouseBytesLeft_ = 3;
}

int KeyDecoder::gapLimit() const {
  return state_ == State::escape && sequence_.empty() ? firstByteGapMs : sequenceGapMs;
}

void KeyDecoder::quiet(Millis now) {
  if (state_ == State::ground || now - lastEvent_ < gapLimit()) return;
  if (state_ == State::escape) emit(sequence_.empty() ? keys::escape : keys::unknownExtended);
  state_ = State::ground;
}

int KeyDecoder::patience(Millis now) const {
  if (state_ == State::ground) return -1;
  return static_cast<int>(std::max<Millis>(0, gapLimit() - (now - lastEvent_)));
}

std::string KeyDecoder::takeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace platform
