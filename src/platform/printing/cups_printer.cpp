#include "platform/printing/cups_printer.h"

#include "platform/platform.h"
#include "platform/printing/cups_library.h"

namespace platform::printing {

namespace {

constexpr const char* jobTitle = "Reminder List";
constexpr int connectTimeoutMs = 30000;

const CupsLibrary& cups() { return cupsLibrary(); }

[[noreturn]] void fail(const std::string& what) {
  throw PrinterError(what + ": " + cups().cupsLastErrorString());
}

// The destination's own defaults (lpoptions -o ...) first, as lp sends
// them; then no page margins, so each 61-line page keeps to one sheet and
// its columns stay where they are.
int jobOptions(const cups_dest_t* dest, cups_option_t** options) {
  int count = 0;
  for (int i = 0; i < dest->num_options; ++i)
    count = cups().cupsAddOption(dest->options[i].name, dest->options[i].value, count, options);
  for (const char* margin : {"page-top", "page-bottom", "page-left", "page-right"})
    count = cups().cupsAddOption(margin, "0", count, options);
  return count;
}

class CupsPrintJob final : public PrintJob {
 public:
  // A job that fails half-way open is cancelled by the destructor.
  void open(const std::string& queue) {
    dest_ = cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                                    nullptr);
    // An unknown queue gives no destination yet a successful status.
    if (!dest_) fail(queue.empty() ? "no default printer" : "no printer named " + queue);
    // A connection of the job's own to the server that named the
    // destination, so a failed job can drop a document half sent.
    http_ = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                cups().cupsEncryption(), 1, connectTimeoutMs, nullptr);
    if (!http_) fail(std::string("cannot reach ") + dest_->name);
    info_ = cups().cupsCopyDestInfo(http_, dest_);
    if (!info_) fail(std::string("no information on ") + dest_->name);
    createJob();
    if (cups().cupsStartDestDocument(http_, dest_, info_, jobId_, jobTitle, CUPS_FORMAT_TEXT, 0,
                                     nullptr, 1) != HTTP_STATUS_CONTINUE)
      fail("cannot send to " + std::string(dest_->name));
  }

  ~CupsPrintJob() override { release(); }

  void send(std::string_view bytes) override {
    if (cups().cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
      fail("sending to " + std::string(dest_->name));
  }

  void finish() override {
    if (cups().cupsFinishDestDocument(http_, dest_, info_) > IPP_STATUS_OK_CONFLICTING)
      fail("printing on " + std::string(dest_->name));
    jobId_ = 0;
    release();
  }

  // Dropping the connection abandons a document still on its way, so the
  // job has nothing to print; the cancel then removes the job itself.
  void cancel() noexcept override {
    if (http_) cups().httpClose(http_);
    http_ = nullptr;
    if (jobId_ > 0) cups().cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
    jobId_ = 0;
    release();
  }

 private:
  void createJob() {
    cups_option_t* options = nullptr;
    const int count = jobOptions(dest_, &options);
    const ipp_status_t status =
        cups().cupsCreateDestJob(http_, dest_, info_, &jobId_, jobTitle, count, options);
    cups().cupsFreeOptions(count, options);
    if (status > IPP_STATUS_OK_CONFLICTING || jobId_ <= 0)
      fail(std::string(dest_->name) + " takes no job");
  }

  void release() noexcept {
    if (jobId_ > 0) return cancel();
    if (info_) cups().cupsFreeDestInfo(info_);
    if (http_) cups().httpClose(http_);
    if (dest_) cups().cupsFreeDests(1, dest_);
    info_ = nullptr, http_ = nullptr, dest_ = nullptr;
  }

  cups_dest_t* dest_ = nullptr;
  http_t* http_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  int jobId_ = 0;
};

}  // namespace

std::unique_ptr<PrintJob> openCupsPrintJob(const std::string& queue) {
  auto job = std::make_unique<CupsPrintJob>();
  job->open(queue);
  return job;
}

}  // namespace platform::printing
