// What the printer keeps for the run, in one value: the job under way, the
// broken-pipe action it put aside for that job, and libcups once loaded.
#pragma once

#include <signal.h>

#include <memory>
#include <optional>

#include "platform/print_job.h"
#include "platform/printing/cups_library.h"

namespace platform::printing {

struct State {
  std::optional<CupsLibrary> cups;  // a failed load is tried again next time
  // A printer that goes away mid-job (a closed socket or pipe) must come
  // back as an error, not end the program with SIGPIPE: ignored while a
  // job is open, then put back.
  struct sigaction savedPipeAction {};
  bool pipeIgnored = false;
  // Last, so that a job still open at the end goes before what it uses.
  std::unique_ptr<PrintJob> job;
};

State& state();

}  // namespace platform::printing
