// No printer yet: every job fails as a printer that is not there.
#include "platform/platform.h"

namespace platform {

void openPrintJob() { throw PrinterError("no printer configured"); }
void sendToPrinter(std::string_view) { throw PrinterError("no printer configured"); }
void finishPrintJob() { throw PrinterError("no printer configured"); }
void cancelPrintJob() noexcept {}

}  // namespace platform
