#include "platform/printing/device_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_steps.h"
#include "platform/files/resolve_links.h"
#include "platform/platform.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what, int error) {
  throw PrinterError(what + ": " + std::strerror(error));
}

class DevicePrintJob final : public PrintJob {
 public:
  DevicePrintJob(const std::string& path, std::chrono::milliseconds stallLimit)
      : path_(path), stallLimit_(stallLimit) {
    ResolvedPath target;
    try {
      target = resolvePath(path);
    } catch (const FileError& e) {
      throw PrinterError(path_ + ": " + e.what());
    }
    // Non-blocking: a FIFO nobody reads fails at once (ENXIO) instead of
    // holding the open, and a stalled device cannot hold a write.
    fd_ = openResolved(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                       0666);
    if (fd_ < 0) fail(path_, errno);
    refuseAnotherUsersFile(directoryOf(target.path));
  }
  ~DevicePrintJob() override { cancel(); }

  void send(std::string_view bytes) override {
    auto lastProgress = Clock::now();
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        lastProgress = Clock::now();
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        waitUntilWritable(lastProgress);
      } else {
        fail(path_, n < 0 ? errno : EIO);
      }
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
  // Some devices say writable and still refuse: the pause keeps that from
  // spinning, and the limit counts from the last byte taken either way.
  void waitUntilWritable(Clock::time_point lastProgress) {
    const auto left = stallLimit_ - std::chrono::duration_cast<std::chrono::milliseconds>(
                                        Clock::now() - lastProgress);
    if (left.count() <= 0) throw PrinterError(path_ + ": the printer takes nothing");
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) > 0 && !(p.revents & (POLLERR | POLLHUP)))
      ::poll(nullptr, 0, 10);
  }

  // Its owner would read the printout, and could swap the file at will.
  void refuseAnotherUsersFile(const std::string& directory) {
    struct stat st {};
    bool planted = ::fstat(fd_, &st) != 0;
    try {
      planted = planted || plantedByAnotherUser(directory, st.st_uid);
    } catch (const FileError&) {
      planted = true;
    }
    if (!planted) return;
    cancel();
    throw PrinterError(path_ + ": it belongs to another user of a shared directory");
  }

  std::string path_;
  std::chrono::milliseconds stallLimit_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrintJob> openDevicePrintJob(const std::string& path,
                                             std::chrono::milliseconds stallLimit) {
  return std::make_unique<DevicePrintJob>(path, stallLimit);
}

}  // namespace platform
