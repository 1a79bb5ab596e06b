#include "store/data_file.h"

#include <string>

#include "platform/exit_status.h"
#include "platform/platform.h"
#include "store/record_table.h"

namespace store {

namespace {

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int twoDigitValue(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// Splits at LF; a CR before the LF belongs to the line end. A DOS
// end-of-file byte after the last line is dropped.
std::vector<std::string_view> splitLines(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    auto lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    bytes.remove_prefix(lf + 1);
  }
  return lines;
}

ParsedFile damaged(int line, std::string problem) {
  ParsedFile p;
  p.line = line;
  p.problem = std::move(problem);
  return p;
}

[[noreturn]] void endWithFileFailure(const char* doing, const platform::FileError& e) {
  platform::endProgram(platform::Exit::fileFailure, std::string("kalendrix: cannot ") + doing +
                                                        " " + dataFileName + ": " + e.what());
}

void writeFile(const std::string& bytes) {
  try {
    platform::replaceWholeFile(dataFileName, bytes);
  } catch (const platform::FileError& e) {
    endWithFileFailure("write", e);
  }
}

}  // namespace

std::string recordProblem(std::string_view r) {
  if (r.size() < 13 || r.size() > 52) return "a record must be 13 to 52 characters long";
  if (!allDigits(storedDate(r))) return "a record must begin with an eight-digit date";
  int month = twoDigitValue(storedMonth(r)), day = twoDigitValue(storedDay(r));
  if (month < 1 || month > 12) return "the month of a record's date must be 01 to 12";
  if (day < 1 || day > 31) return "the day of a record's date must be 01 to 31";
  if (std::string_view("OXDWBMQSA ").find(typeCode(r)) == std::string_view::npos)
    return "a record's type must be one of O X D W B M Q S A or a blank";
  if (!allDigits(leadDaysText(r))) return "a record must end in three lead-day digits";
  for (char c : r)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return "a record holds a control character";
  return {};
}

ParsedFile parseDataFile(std::string_view bytes) {
  auto lines = splitLines(bytes);
  if (lines.empty())
    return damaged(1, "the file is empty; the first line must hold the record count");
  if (!allDigits(lines[0]) || lines[0].size() > 4 || std::stoi(std::string(lines[0])) > maxRecords)
    return damaged(1, "the first line must hold the record count, a whole number from 0 to 1000");
  const int count = std::stoi(std::string(lines[0]));
  ParsedFile parsed;
  for (int i = 1; i <= count; ++i) {
    if (i >= static_cast<int>(lines.size()))
      return damaged(i + 1, "the file ends before the " + std::to_string(count) +
                                " records that its first line announces");
    std::string_view line = lines[i];
    if (line.size() < 2 || line.front() != '"' || line.back() != '"' ||
        line.substr(1, line.size() - 2).find('"') != std::string_view::npos)
      return damaged(i + 1, "a record line must be one record between double quotes");
    std::string_view record = line.substr(1, line.size() - 2);
    if (auto problem = recordProblem(record); !problem.empty()) return damaged(i + 1, problem);
    parsed.records.emplace_back(record);
  }
  for (std::size_t i = count + 1; i < lines.size(); ++i)
    if (!lines[i].empty())
      return damaged(
          static_cast<int>(i) + 1,
          "there are more records than the first line's count of " + std::to_string(count));
  parsed.ok = true;
  return parsed;
}

std::string formatDataFile(const std::vector<std::string_view>& records) {
  std::string out = std::to_string(records.size()) + "\r\n";
  for (auto r : records) {
    out += '"';
    out += r;
    out += "\"\r\n";
  }
  return out;
}

void ensureDataFile() {
  if (platform::fileExists(dataFileName)) return;
  recordCount = 0;
  writeFile("0\r\n");
}

void loadRecords(const Progress& progress) {
  std::string bytes;
  try {
    bytes = platform::readWholeFile(dataFileName);
  } catch (const platform::FileError& e) {
    endWithFileFailure("read", e);
  }
  ParsedFile parsed = parseDataFile(bytes);
  if (!parsed.ok)
    platform::endProgram(platform::Exit::damagedFile, std::string("kalendrix: ") + dataFileName +
                                                          " line " + std::to_string(parsed.line) +
                                                          ": " + parsed.problem +
                                                          "; the file was left as it is");
  const int n = static_cast<int>(parsed.records.size());
  recordCount = n;
  for (int i = 1; i <= n; ++i) {
    records[i] = std::move(parsed.records[i - 1]);
    if (progress) progress(i, n);
  }
}

void loadExistingRecords() {
  recordCount = 0;
  if (platform::fileExists(dataFileName)) loadRecords();
}

void saveRecords(const Progress& progress) {
  std::vector<std::string_view> all;
  for (int i = 1; i <= recordCount; ++i) all.push_back(records[i]);
  writeFile(formatDataFile(all));
  if (progress)
    for (int i = 1; i <= recordCount; ++i) progress(i, recordCount);
}

void rewriteWithoutMarked(const Progress& progress) {
  std::vector<std::string_view> kept;
  for (int i = 1; i <= recordCount; ++i)
    if (records[i] != deletionMark) kept.push_back(records[i]);
  writeFile(formatDataFile(kept));
  if (progress)
    for (int i = 1; i <= recordCount; ++i) progress(i, recordCount);
  // One record carries the mark, so this is the count lowered by one.
  recordCount = static_cast<int>(kept.size());
}

}  // namespace store
