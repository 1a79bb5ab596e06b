// A printer that is a file or a device path: the job's bytes are appended
// as they come, as a line printer takes them.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/print_job.h"

namespace platform {

// How long a printer may take no byte at all before it counts as not ready.
inline constexpr std::chrono::milliseconds printerStallLimit{5000};

// Opens path for appending, creating a missing file, without waiting for a
// reader or a device. Its links are followed as a data file's are
// (resolvePath), and none planted since; a file there that another user
// of a shared directory owns is refused. Throws PrinterError with the
// reason when it cannot be opened; a send throws when the path takes no
// byte for stallLimit.
std::unique_ptr<PrintJob> openDevicePrintJob(
    const std::string& path, std::chrono::milliseconds stallLimit = printerStallLimit);

}  // namespace platform
