/*
 * Runs host programs through posix_spawnp, either to completion with optional file redirections or
 * alongside the caller with a pipe as their input. Both ways build the argument array and signal
 * attributes with the same helpers and end in the same wait, which turns the raw status into one
 * number. A piped child needs StartWithInputPipe, then the caller's writes, then FinishInputPipe.
 * Splitting a command text and searching PATH are separate helpers that start nothing.
 */
#include "platform/proc/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/con/term_session.h"

extern char** environ;

namespace proc {
namespace {

// The child starts with default signal handling and nothing blocked, whatever the
// parent set up for its terminal (ignored signals would survive exec otherwise).
void ResetSignals(posix_spawnattr_t* attr) {
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(attr, &all);
  posix_spawnattr_setsigmask(attr, &none);
  posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// The pointers borrow the strings' storage, so `argv` must outlive the spawn call and stay
// unmodified until then. The closing null is how exec finds the end.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> v;
  for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

// A signal death is reported as the shell does it: SIGTERM (15) gives 143. A handler interrupting
// waitpid only restarts it, otherwise the child would be left unreaped.
int Wait(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunAndWait(const std::vector<std::string>& argv, const Redirect& redirect,
               const std::string& workingDir) {
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!redirect.stdinPath.empty())
    posix_spawn_file_actions_addopen(&actions, 0, redirect.stdinPath.c_str(), O_RDONLY, 0);
  if (!redirect.stdoutPath.empty())
    posix_spawn_file_actions_addopen(
        &actions, 1, redirect.stdoutPath.c_str(),
        O_WRONLY | O_CREAT | (redirect.appendStdout ? O_APPEND : O_TRUNC), 0666);
  if (!redirect.stderrPath.empty())
    posix_spawn_file_actions_addopen(&actions, 2, redirect.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // File actions run in the order added, so relative redirection paths still resolve against the
  // parent's directory, not `workingDir`.
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  ResetSignals(&attr);
  std::vector<char*> args = Argv(argv);
  pid_t pid;
  int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error instead of setting errno; storing it after the destroy calls
  // keeps them from overwriting it.
  if (err) {
    errno = err;
    return -1;
  }
  con::term::SetRunningChild(pid);  // a signal ends it with this process
  const int status = Wait(pid);
  con::term::SetRunningChild(0);
  return status;
}

int StartWithInputPipe(const std::vector<std::string>& argv, PipeChild* child) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  int p[2];
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see end of file. The dup2 copy on descriptor 0 survives exec.
  if (pipe2(p, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[0], 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  ResetSignals(&attr);
  std::vector<char*> args = Argv(argv);
  pid_t pid;
  int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // With the parent's read end gone, a write after the child has exited fails instead of filling a
  // pipe nobody reads.
  close(p[0]);
  if (err) {
    close(p[1]);
    return err;
  }
  child->fd = p[1];
  child->pid = pid;
  return 0;
}

int FinishInputPipe(PipeChild* child) {
  // Close before waiting: a child that reads to end of file would otherwise never exit. The -1
  // values make a second call harmless.
  if (child->fd >= 0) close(child->fd);
  child->fd = -1;
  int status = child->pid > 0 ? Wait(child->pid) : -1;
  child->pid = -1;
  return status;
}

std::vector<std::string> SplitWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts a word, so `""` yields one empty word, while `x"y z"` joins into `xy
      // z`.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string FindInPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // `<=` lets a trailing colon count as a last empty element: for "/bin:" the second round starts
  // at 5, the size, and tries the working directory.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    // an empty PATH element is the working directory
    std::string full = (end > start ? p.substr(start, end - start) : std::string(".")) + "/" + name;
    start = end + 1;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
      return full;
  }
  return {};
}

}  // namespace proc
