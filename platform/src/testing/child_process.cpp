/*
 * Runs a check in a forked child and returns its findings as text, so that a crash, a hang or a
 * change of user stays out of the calling process. The child sends its text through a pipe and
 * exits. The parent reads to the end, then collects the child and adds a note if it hung, died or
 * could not write everything.
 */
#include "platform/testing/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace velto::platform::testing {

std::string InChildProcess(const std::function<std::string()>& check, ChildOptions options) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe for the child";
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return "no child process";
  }
  if (child == 0) {
    close(channel[0]);
    alarm(options.secondsAllowed);
    std::string found;
    // The groups go before the user, because a process that has given up root may no longer change
    // them.
    if (options.asPlainUser && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobodyUserID) != 0 || setuid(kNobodyUserID) != 0)) {
      found = "cannot become a plain user";
    } else {
      found = check();
    }
    const ssize_t written = write(channel[1], found.data(), found.size());
    // _exit skips the exit handlers and buffered output inherited from the parent, which would
    // otherwise run or appear twice.
    _exit(written == static_cast<ssize_t>(found.size()) ? 0 : 1);
  }
  // While the parent held its own write end open, the read loop below would never see the end of
  // the data.
  close(channel[1]);
  std::string found;
  char buffer[256];
  ssize_t got;
  // Reading comes before waitpid, since a child with more text than the pipe holds would block in
  // write and never exit.
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) {
    found.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return found + " (the child was lost)";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return found + " (the child hung for " + std::to_string(options.secondsAllowed) + " s)";
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return found + " (the child died)";
  return found;
}

}  // namespace velto::platform::testing
