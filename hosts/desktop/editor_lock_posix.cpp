// Editor locks on POSIX: flock on a file of the lock's own. The lock belongs to the open
// file, so it goes with the last descriptor, when the process ends however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor_lock.h"

EditorLock::Taken EditorLock::Take(const std::string& path, std::string* error) {
  Release();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return Taken::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    close(fd);
    if (why == EWOULDBLOCK) return Taken::HeldElsewhere;
    *error = "cannot lock " + path + ": " + std::strerror(why);
    return Taken::Failed;
  }
  // Another editor that took the lock just before this one may have removed the file as
  // one of an editor that ended: a lock on a removed file guards nothing.
  struct stat opened, named;
  if (fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    close(fd);
    return Taken::HeldElsewhere;
  }
  handle_ = fd;
  return Taken::Yes;
}

void EditorLock::Release() {
  if (handle_ < 0) return;
  close(static_cast<int>(handle_));
  handle_ = -1;
}
