// One print job on a real printer, whatever stands for it: a CUPS queue or
// a file or device path. The platform's printer functions drive it.
#pragma once

#include <string_view>

namespace platform {

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Each throws PrinterError when the printer fails.
  virtual void send(std::string_view bytes) = 0;
  virtual void finish() = 0;
  // Withdraws what the job holds, where the printer allows it.
  virtual void cancel() noexcept = 0;
};

}  // namespace platform
