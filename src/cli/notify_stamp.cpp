#include "cli/notify_stamp.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace cli {

namespace {

// FNV-1a, 64 bits: stable across builds and machines, unlike std::hash.
std::uint64_t digest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string digestOf(const platform::Notification& n) {
  return hex(
      digest(n.summary + '\0' + n.body + '\0' + std::to_string(static_cast<int>(n.urgency))));
}

// MM-DD-YYYY as YYYY-MM-DD.
std::string isoToday() {
  const std::string t = platform::todayText();
  return t.substr(6, 4) + "-" + t.substr(0, 2) + "-" + t.substr(3, 2);
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::string stampDirectory() {
  std::string state = platform::environmentValue("XDG_STATE_HOME");
  if (!isAbsolute(state)) {
    const std::string home = platform::environmentValue("HOME");
    if (!isAbsolute(home))
      throw platform::FileError("neither XDG_STATE_HOME nor HOME is an absolute path");
    state = home + "/.local/state";
  }
  return state + "/kalendrix";
}

Stamp stampFor(const std::string& dataFile, const platform::Notification& shown) {
  const std::string directory = stampDirectory();
  std::string file;
  try {
    file = platform::absolutePath(dataFile);
  } catch (const platform::FileError& e) {
    throw platform::FileError(dataFile + ": " + e.what());
  }
  platform::makePrivateDirectory(directory);
  return {directory + "/notified-" + hex(digest(file)), "KALENDRIX notification stamp\nfile " +
                                                            file + "\ndate " + isoToday() +
                                                            "\nshown " + digestOf(shown) + "\n"};
}

bool alreadyShown(const Stamp& stamp) {
  try {
    // A longer file cannot be this stamp: read no more than the stamp.
    return platform::fileExists(stamp.path) &&
           platform::readWholeFile(stamp.path, stamp.text.size()) == stamp.text;
  } catch (const platform::FileError&) {
    return false;  // unreadable: shown again rather than missed
  }
}

void recordShown(const Stamp& stamp) { platform::replaceWholeFile(stamp.path, stamp.text); }

}  // namespace cli
