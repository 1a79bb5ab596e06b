// When the local date changes next, for a key wait that sleeps until then.
#pragma once

namespace platform::clock {

// Milliseconds from now to the next local midnight, at least 1.
int millisecondsToNewDay();

}  // namespace platform::clock
