// The command-line tools that reach the desktop's notification service:
// notify-send (libnotify-bin) shows a notification, dbus-send (dbus-bin)
// asks for the service's capabilities. Their argument vectors, how their
// answers read, and what a failure says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/translation/child_outcome.h"

namespace platform {

// notify-send unescapes backslash sequences in the body (\n, \t, \\, octal),
// so every backslash goes doubled to arrive as one.
std::vector<std::string> notifySendArguments(const Notification& notification);

std::vector<std::string> capabilityQueryArguments();
// The strings of dbus-send's printed reply, in order.
std::vector<std::string> capabilitiesInReply(std::string_view output);

// Why the tool did not do its work, in one line of plain words; empty when
// it did (it exited with status 0).
std::string toolFailure(std::string_view tool, const ChildOutcome& outcome, int waitSeconds);

// The first non-blank line of a tool's message, at most maxChars long,
// every byte that is not printable ASCII shown as "?": it goes to a
// terminal.
std::string printableFirstLine(std::string_view bytes, std::size_t maxChars = 200);

}  // namespace platform
