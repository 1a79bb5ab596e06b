// A print job on a CUPS queue: one job named "Reminder List" whose single
// document is plain text, streamed as it is printed.
#pragma once

#include <memory>
#include <string>

#include "platform/print_job.h"

namespace platform::printing {

// An empty queue name means the default destination, chosen as CUPS's own
// clients choose it (lpoptions -d, LPDEST, PRINTER, the server's default).
// Throws PrinterError when there is no such destination or it takes no job.
std::unique_ptr<PrintJob> openCupsPrintJob(const std::string& queue);

}  // namespace platform::printing
