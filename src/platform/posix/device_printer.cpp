#include "platform/posix/device_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& what, int error) {
  throw PrinterError(what + ": " + std::strerror(error));
}

class DevicePrintJob final : public PrintJob {
 public:
  explicit DevicePrintJob(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) fail(path_, errno);
  }
  ~DevicePrintJob() override { cancel(); }

  void send(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail(path_, n < 0 ? errno : EIO);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void finish() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(path_, errno);
  }

  // What reached the device stays there, as on a line printer.
  void cancel() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrintJob> openDevicePrintJob(const std::string& path) {
  return std::make_unique<DevicePrintJob>(path);
}

}  // namespace platform
