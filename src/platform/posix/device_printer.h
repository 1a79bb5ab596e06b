// A printer that is a file or a device path: the job's bytes are appended
// as they come, as a line printer takes them.
#pragma once

#include <memory>
#include <string>

#include "platform/print_job.h"

namespace platform {

// Opens path for appending, creating a missing file. Throws PrinterError
// with the system's reason when it cannot be opened.
std::unique_ptr<PrintJob> openDevicePrintJob(const std::string& path);

}  // namespace platform
