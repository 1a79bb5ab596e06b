/*
 * Follows the symbolic links of a path one component at a time, so that each link can be judged
 * before it is followed. resolvePath moves components from a queue onto an already resolved prefix
 * and puts a link's own components at the front of that queue. The walk ends early at a name that
 * does not exist or at a link only the kernel can follow. openResolved then opens the result and
 * has to be given the whole ResolvedPath, since its flag decides whether a link in last place is
 * allowed.
 */
#include "platform/files/resolve_links.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/files/file_steps.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr int maxLinks = 40;  // as the kernel's own limit

// Empty components vanish: "/a//b/" gives "a" and "b". The leading slash is lost too, so callers
// must look for it themselves.
std::deque<std::string> componentsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Every component of resolved is a real directory, so ".." is its parent.
std::string parentOf(const std::string& resolved) {
  // A relative path may climb above its start, where there is no name left to strip: "" becomes
  // ".." and then "../..".
  if (resolved.empty() || resolved == ".." || resolved.ends_with("/.."))
    return joined(resolved, "..");
  if (resolved == "/") return resolved;
  const auto slash = resolved.rfind('/');
  // The parent of a single relative name is the starting directory, written as an empty string.
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : resolved.substr(0, slash);
}

std::string withRest(std::string path, const std::deque<std::string>& rest) {
  for (const auto& part : rest) path = joined(path, part);
  return path;
}

std::string linkText(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  if (n < 0) failWith(errno);
  // readlink adds no terminating null, so the length has to come from its result.
  return std::string(target, static_cast<std::size_t>(n));
}

// A descriptor's link in /proc leads somewhere though its text names
// nothing there is.
bool onlyTheSystemFollows(const std::string& link, const std::string& directory,
                          const std::string& text) {
  struct stat st {};
  // front() needs a text that is not empty, which resolvePath ensures before calling.
  const std::string named = text.front() == '/' ? text : joined(directory, text);
  return ::lstat(named.c_str(), &st) != 0 && errno == ENOENT && ::stat(link.c_str(), &st) == 0;
}

bool allDigits(const std::string& text) {
  // At most nine digits, so that std::stoi in resolvePath cannot overflow an int.
  return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == text.npos;
}

// "/proc/PID/fd" or "/proc/PID/task/TID/fd" of this process: where
// /dev/stdout, /dev/fd and /proc/self/fd lead.
bool isOwnDescriptorDirectory(const std::string& directory) {
  const std::string own = "/proc/" + std::to_string(::getpid());
  if (!directory.starts_with(own + "/") || !directory.ends_with("/fd")) return false;
  // The 3 is the length of "/fd". For process 12, "/proc/12/fd" leaves nothing between and
  // "/proc/12/task/34/fd" leaves "/task/34".
  const std::string between = directory.substr(own.size(), directory.size() - own.size() - 3);
  return between.empty() ||
         (between.starts_with("/task/") && allDigits(between.substr(std::string("/task/").size())));
}

void refusePlanted(const std::string& directory, const struct stat& link) {
  // Such a link could lead a save, a lock or the clean-up into the user's
  // own files, where its maker wants them.
  if (plantedByAnotherUser(directory.empty() ? "." : directory, link.st_uid))
    throw FileError(
        "it leads through a symbolic link that another user made in a shared directory; "
        "such links are not followed");
}

}  // namespace

bool plantedByAnotherUser(const std::string& directory, unsigned owner) {
  struct stat dir {};
  if (::stat(directory.c_str(), &dir) != 0) failWith(errno);
  // Both bits are needed, as in a /tmp of mode 1777. Even there, links made by the user or by the
  // directory's owner are followed.
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return shared && owner != ::geteuid() && owner != dir.st_uid;
}

ResolvedPath resolvePath(const std::string& path) {
  if (path.empty()) return {path};
  std::deque<std::string> rest = componentsOf(path);
  std::string done = !path.empty() && path.front() == '/' ? "/" : "";
  // The count covers the whole walk, including links met inside other links' targets, so a loop of
  // links ends with ELOOP.
  for (int links = 0; !rest.empty();) {
    const std::string name = rest.front();
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      done = parentOf(done);
      continue;
    }
    const std::string current = joined(done, name);
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      // The remaining components are appended unresolved, so a file that is yet to be created
      // still gets a usable path.
      if (errno == ENOENT) return {withRest(current, rest)};  // not there yet
      failWith(errno);
    }
    if (!S_ISLNK(st.st_mode)) {
      done = current;
      continue;
    }
    if (++links > maxLinks) failWith(ELOOP);
    // Tested before the link is judged or read, and only for the last component: the caller gets
    // the descriptor's number along with the path.
    if (rest.empty() && allDigits(name) && isOwnDescriptorDirectory(done))
      return {current, true, std::stoi(name)};
    refusePlanted(done, st);
    const std::string text = linkText(current);
    if (text.empty()) failWith(ENOENT);
    // The link stays in the path, and the true lets openResolved follow it.
    if (onlyTheSystemFollows(current, done, text)) return {withRest(current, rest), true};
    std::deque<std::string> more = componentsOf(text);
    // With "/a/l/x" and l leading to "b/c", the queue becomes b, c, x while done stays "/a"; an
    // absolute target starts again from "/".
    rest.insert(rest.begin(), more.begin(), more.end());
    if (text.front() == '/') done = "/";
  }
  // Paths such as "." or "a/.." leave nothing in done, which stands for the current directory.
  return {done.empty() ? "." : done};
}

std::string resolveLinks(const std::string& path) { return resolvePath(path).path; }

int openResolved(const ResolvedPath& target, int flags, unsigned mode) {
  // The walk found no link in last place, so O_NOFOLLOW makes the open fail if one has appeared
  // there since.
  if (!target.leftToSystem) flags |= O_NOFOLLOW;
  return ::open(target.path.c_str(), flags, static_cast<mode_t>(mode));
}

}  // namespace platform
