// Desktop notifications through the session's notification service, by
// way of its command-line tools.
#include <chrono>

#include "platform/platform.h"
#include "platform/process/child_process.h"
#include "platform/translation/notification_tools.h"

namespace platform {

namespace {

// A service that is there answers at once; a hung one must not hold up a
// timer or a login script for long.
constexpr int serviceWaitSeconds = 5;

ChildOutcome run(const std::vector<std::string>& argv) {
  return runChild(argv, std::chrono::seconds(serviceWaitSeconds));
}

}  // namespace

std::vector<std::string> notificationCapabilities() {
  const ChildOutcome outcome = run(capabilityQueryArguments());
  if (outcome.end == ChildOutcome::End::notFound) return {};
  if (auto why = toolFailure("dbus-send", outcome, serviceWaitSeconds); !why.empty())
    throw NotificationError(why);
  return capabilitiesInReply(outcome.output);
}

void showNotification(const Notification& notification) {
  const ChildOutcome outcome = run(notifySendArguments(notification));
  if (auto why = toolFailure("notify-send", outcome, serviceWaitSeconds); !why.empty())
    throw NotificationError(why);
}

}  // namespace platform
