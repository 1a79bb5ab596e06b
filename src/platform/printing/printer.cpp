// The printer: a CUPS queue, or a file or device when KALENDRIX_PRINTER
// names a path. One job at a time, driven by the printed list.
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/printing/cups_printer.h"
#include "platform/printing/device_printer.h"
#include "platform/printing/printer_state.h"

namespace platform {

namespace printing {

State& state() {
  static State printer;
  return printer;
}

}  // namespace printing

namespace {

using printing::state;

void ignoreBrokenPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  state().pipeIgnored = sigaction(SIGPIPE, &ignore, &state().savedPipeAction) == 0;
}

void restoreBrokenPipe() noexcept {
  if (state().pipeIgnored) sigaction(SIGPIPE, &state().savedPipeAction, nullptr);
  state().pipeIgnored = false;
}

// "/" in KALENDRIX_PRINTER makes it a path; otherwise it names a queue.
std::unique_ptr<PrintJob> openChosenPrinter() {
  const char* chosen = std::getenv("KALENDRIX_PRINTER");
  const std::string name = chosen ? chosen : "";
  if (name.find('/') != std::string::npos) return openDevicePrintJob(name);
  return printing::openCupsPrintJob(name);
}

PrintJob& openJob() {
  if (!state().job) throw PrinterError("no print job");
  return *state().job;
}

}  // namespace

void openPrintJob() {
  cancelPrintJob();
  ignoreBrokenPipe();
  try {
    state().job = openChosenPrinter();
  } catch (...) {
    restoreBrokenPipe();
    throw;
  }
}

void sendToPrinter(std::string_view bytes) { openJob().send(bytes); }

void finishPrintJob() {
  openJob().finish();
  state().job.reset();
  restoreBrokenPipe();
}

void cancelPrintJob() noexcept {
  auto& job = state().job;
  if (job) job->cancel();
  job.reset();
  restoreBrokenPipe();
}

}  // namespace platform
