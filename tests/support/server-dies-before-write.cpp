// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that lets a display server die at the one moment a client cannot see it
// coming: after the client's wait said its socket can take more, before the write. Once the file
// $LUMETRA_SERVER_DIES_FILE holds the server's process id (negative: its process group), the next
// write to a socket kills it, waits until the socket's far end has closed, and only then writes.
// Once only; every other write passes straight through.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool IsSocket(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// The server's process id (or minus its group's) once the test has written it, else 0.
pid_t ServerToKill() {
  static const char* const path = std::getenv("LUMETRA_SERVER_DIES_FILE");
  if (path == nullptr) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  long pid = 0;
  if (std::fscanf(file, "%ld", &pid) != 1) pid = 0;
  std::fclose(file);
  return static_cast<pid_t>(pid);
}

// Kills the server and returns once the socket reports its far end gone (at most 30 s: a server
// that does not die leaves the write to find out for itself).
void KillServerUnder(int fd) {
  static bool done = false;
  if (done) return;
  const pid_t server = ServerToKill();
  if (server == 0) return;
  done = true;
  if (kill(server, SIGKILL) != 0) {
    std::perror("server-dies-before-write: kill");
    return;
  }
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    pollfd watched = {fd, 0, 0};
    if (poll(&watched, 1, 100) > 0 && (watched.revents & (POLLHUP | POLLERR))) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 30) return;
  }
}

// Leaves errno as the caller had it: the write that follows sets its own.
void BeforeWriting(int fd) {
  if (!IsSocket(fd)) return;
  const int saved = errno;
  KillServerUnder(fd);
  errno = saved;
}

template <typename Function>
Function Next(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "server-dies-before-write: no %s to forward to\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

extern "C" {

ssize_t writev(int fd, const iovec* vector, int count) {
  static const auto next = Next<decltype(&writev)>("writev");
  BeforeWriting(fd);
  return next(fd, vector, count);
}

ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const auto next = Next<decltype(&sendmsg)>("sendmsg");
  BeforeWriting(fd);
  return next(fd, message, flags);
}

}  // extern "C"
