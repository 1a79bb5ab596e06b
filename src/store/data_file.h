// reminder.dat: the count line and one quoted record per line, CR LF ends.
// The file is always written whole, by an atomic replace.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Called after record i of n is stored, written or skipped.
using Progress = std::function<void(int i, int n)>;

void ensureDataFile();
void loadRecords(const Progress& progress = {});
// Loads the file when there is one; a missing file is an empty table.
// Creates nothing.
void loadExistingRecords();
void saveRecords(const Progress& progress = {});
// Writes every record but the one holding the deletion mark, then lowers
// the record count by one.
void rewriteWithoutMarked(const Progress& progress = {});

struct ParsedFile {
  bool ok = false;
  int line = 0;         // where the damage is, when !ok
  std::string problem;  // plain words, when !ok
  std::vector<std::string> records;
};
// The whole file's bytes to records, or the first damage found.
ParsedFile parseDataFile(std::string_view bytes);
// The exact bytes of a file holding these records.
std::string formatDataFile(const std::vector<std::string_view>& records);
// Why a text is not a valid record, or empty when it is one.
std::string recordProblem(std::string_view record);

}  // namespace store
