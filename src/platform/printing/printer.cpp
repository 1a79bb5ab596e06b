// The printer: a CUPS queue, or a file or device when KALENDRIX_PRINTER
// names a path. One job at a time, driven by the printed list.
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/printing/cups_printer.h"
#include "platform/printing/device_printer.h"

namespace platform {

namespace {

std::unique_ptr<PrintJob> job;

// A printer that goes away mid-job (a closed socket or pipe) must come back
// as an error, not end the program with SIGPIPE.
struct sigaction savedPipeAction;
bool pipeIgnored = false;

void ignoreBrokenPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  pipeIgnored = sigaction(SIGPIPE, &ignore, &savedPipeAction) == 0;
}

void restoreBrokenPipe() noexcept {
  if (pipeIgnored) sigaction(SIGPIPE, &savedPipeAction, nullptr);
  pipeIgnored = false;
}

// "/" in KALENDRIX_PRINTER makes it a path; otherwise it names a queue.
std::unique_ptr<PrintJob> openChosenPrinter() {
  const char* chosen = std::getenv("KALENDRIX_PRINTER");
  const std::string name = chosen ? chosen : "";
  if (name.find('/') != std::string::npos) return openDevicePrintJob(name);
  return real::openCupsPrintJob(name);
}

PrintJob& openJob() {
  if (!job) throw PrinterError("no print job");
  return *job;
}

}  // namespace

void openPrintJob() {
  cancelPrintJob();
  ignoreBrokenPipe();
  try {
    job = openChosenPrinter();
  } catch (...) {
    restoreBrokenPipe();
    throw;
  }
}

void sendToPrinter(std::string_view bytes) { openJob().send(bytes); }

void finishPrintJob() {
  openJob().finish();
  job.reset();
  restoreBrokenPipe();
}

void cancelPrintJob() noexcept {
  if (job) job->cancel();
  job.reset();
  restoreBrokenPipe();
}

}  // namespace platform
