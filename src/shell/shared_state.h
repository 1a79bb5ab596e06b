// Puts every shared value of the program back to its start-up state (tests).
#pragma once

namespace shell {

void resetSharedState();

}  // namespace shell
