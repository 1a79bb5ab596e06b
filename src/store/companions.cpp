#include "store/companions.h"

#include "text/printable.h"

namespace store {

namespace {

// The bytes of the companion; empty, and said, when they cannot be read.
std::string readCompanion(const std::string& dataFile, std::string_view suffix,
                          std::string_view what, std::size_t limit, std::string& path) {
  try {
    const platform::CompanionFile where = platform::companionToRead(dataFile, suffix);
    tellKeptElsewhere(where, what);
    path = where.path;
    if (path.empty() || !platform::fileExists(path)) return {};
    return platform::readWholeFile(path, limit);
  } catch (const platform::FileError& e) {
    platform::tellOnce("kalendrix: cannot read " + std::string(what) + " of " +
                       text::shownName(dataFile) + ": " + text::shownName(e.what()) +
                       "; they begin anew with the next save");
    return {};
  }
}

void tellDamaged(const std::string& path, const std::string& problem, std::string_view what) {
  platform::tellOnce("kalendrix: " + text::shownName(path) + " " + problem +
                     "; it is set aside, and " + std::string(what) +
                     " begin anew with the next save");
}

}  // namespace

void tellKeptElsewhere(const platform::CompanionFile& where, std::string_view what) {
  if (where.besideRefused.empty()) return;
  platform::tellOnce(
      "kalendrix: " + text::shownName(where.besideRefused) + "; " + std::string(what) +
      (where.path.empty() ? " are not kept, for want of a private directory (HOME)"
                          : " are kept in " + text::shownName(where.path) + " instead"));
}

IdentityFile readIdentities(const std::string& dataFile) {
  std::string path;
  std::string bytes =
      readCompanion(dataFile, identitySuffix, identitiesHeld, largestIdentityFile(), path);
  IdentityFile file;
  if (bytes.empty()) return file;
  if (const std::string problem = parseIdentities(std::move(bytes), file); !problem.empty()) {
    tellDamaged(path, problem, identitiesHeld);
    return {};
  }
  return file;
}

// A damaged tail is set aside, and the versions before it stay.
HistoryFile readHistoryFile(const std::string& dataFile) {
  std::string path;
  std::string bytes =
      readCompanion(dataFile, historySuffix, versionsHeld, largestHistoryFile(), path);
  if (bytes.empty()) return {};
  HistoryFile file = parseHistoryFile(std::move(bytes));
  if (file.problem.empty()) return file;
  if (file.history.empty())
    tellDamaged(path, file.problem, versionsHeld);
  else
    platform::tellOnce("kalendrix: " + text::shownName(path) + " " + file.problem +
                       "; the versions from there on are set aside, and the " +
                       std::to_string(file.history.size()) + " before it kept");
  return file;
}

History readHistory(const std::string& dataFile) {
  History history = readHistoryFile(dataFile).history;
  makeWhole(history);
  return history;
}

}  // namespace store
