/*
 * Text work around two command-line tools; no process is started here. Argument vectors go out to
 * be run, and what comes back is read from the tool's printed output or from a ChildOutcome. A
 * failure message quotes the tool's own error output where there is some, cut to one printable
 * line first.
 */
#include "platform/translation/notification_tools.h"

#include <cstring>

namespace platform {

namespace {

const char* urgencyWord(Urgency u) {
  switch (u) {
    case Urgency::low: return "low";
    case Urgency::critical: return "critical";
    default: return "normal";
  }
}

std::string doubledBackslashes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

const char* packageOf(std::string_view tool) {
  return tool == "notify-send" ? "libnotify-bin" : tool == "dbus-send" ? "dbus-bin" : "";
}

}  // namespace

std::vector<std::string> notifySendArguments(const Notification& n) {
  std::vector<std::string> args{"notify-send", "--app-name=" + n.appName,
                                std::string("--urgency=") + urgencyWord(n.urgency)};
  if (!n.icon.empty()) args.push_back("--icon=" + n.icon);
  args.push_back("--");  // a summary that starts with "-" is no option
  args.push_back(n.summary);
  args.push_back(doubledBackslashes(n.body));
  return args;
}

// With --print-reply dbus-send waits for the answer and prints it, which gives capabilitiesInReply
// its text.
std::vector<std::string> capabilityQueryArguments() {
  return {"dbus-send",
          "--session",
          "--print-reply",
          "--dest=org.freedesktop.Notifications",
          "/org/freedesktop/Notifications",
          "org.freedesktop.Notifications.GetCapabilities"};
}

std::vector<std::string> capabilitiesInReply(std::string_view output) {
  // Each capability is printed as a line `   string "body-markup"`.
  std::vector<std::string> found;
  constexpr std::string_view mark = "string \"";
  for (std::size_t at = 0; (at = output.find(mark, at)) != std::string_view::npos;) {
    at += mark.size();
    const std::size_t end = output.find('"', at);
    // An unclosed quote, as in output cut short, ends the list; the strings already found are
    // kept.
    if (end == std::string_view::npos) break;
    found.emplace_back(output.substr(at, end - at));
    // Going on past the closing quote keeps the next search from starting inside or at the end of
    // this string.
    at = end + 1;
  }
  return found;
}

std::string printableFirstLine(std::string_view bytes, std::size_t maxChars) {
  std::string line;
  for (char c : bytes) {
    // A newline ends the search only once something other than spaces has come before it;
    // otherwise the blank line is dropped and the next one starts afresh.
    if (c == '\n' && line.find_first_not_of(' ') != std::string::npos) break;
    if (c == '\n') {
      line.clear();
      continue;
    }
    // Tested before the append and after the newline, so a line of exactly maxChars characters
    // passes uncut.
    if (line.size() == maxChars) return line + "...";
    // Tabs turn into spaces here, so a line of tabs alone counts as blank too.
    line += (c >= ' ' && c <= '~') ? c : c == '\t' ? ' ' : '?';
  }
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return line.substr(start, line.find_last_not_of(' ') + 1 - start);
}

std::string toolFailure(std::string_view tool, const ChildOutcome& outcome, int waitSeconds) {
  const std::string name(tool);
  switch (outcome.end) {
    case ChildOutcome::End::exited: {
      if (outcome.code == 0) return {};
      const std::string said = printableFirstLine(outcome.errors);
      // A tool that failed without a word on standard error is reported by its exit status.
      return said.empty() ? name + " failed with status " + std::to_string(outcome.code)
                          : name + " failed: " + said;
    }
    case ChildOutcome::End::signalled:
      return name + " ended by signal " + std::to_string(outcome.code);
    case ChildOutcome::End::timedOut:
      return "the notification service did not answer within " + std::to_string(waitSeconds) +
             " seconds (" + name + " was stopped)";
    case ChildOutcome::End::notFound:
      return name + " was not found on PATH (it comes with " + packageOf(tool) + ")";
    // For a program that did not start, code holds an errno, which is why strerror can word it.
    default: return name + " could not be started: " + std::strerror(outcome.code);
  }
}

}  // namespace platform
