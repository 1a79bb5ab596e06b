// Who the files the program creates beside a data file belong to, so that
// none of them locks out the people who share the data file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

// 0644 less the umask: a new file's mode.
mode_t modeForNewFile();

// Gives fd, a file just created in directory, the owner and group of like
// (a file it stands beside) or, without one, of the directory. Only root
// gives a file away: its run in a user's directory leaves nothing the user
// cannot use afterwards. Others give like's group where they are in it.
// Returns 0, or -1 with errno set; the fault hook's step is "chown".
int giveNewFileOwner(int fd, const std::string& directory, const struct stat* like);

}  // namespace platform
