/*
 * Runs test bodies and programs in child processes and turns the way they end into one number, and
 * makes files unwritable even for root. The parent reads a program's output to its end before it
 * waits for the program, since a child blocked on a full pipe or terminal would never exit. Exit
 * codes and collected output carry results back, because whatever a forked child changes in memory
 * is lost with it. The parts that change users or file flags rely on Linux calls and behave
 * differently for root and for an ordinary user.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace skinloft::test {

namespace {

// Follows the shell's convention: a child killed by SIGKILL, signal 9, gives 137. An ordinary exit
// with 137 looks the same.
int StatusToCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads both pipes to their ends together, so a child that fills one pipe
// never waits on a parent that reads the other.
void ReadBoth(int outFd, std::string& out, int errFd, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Tests revents for anything at all, not just POLLIN: a closed pipe may report POLLHUP
      // alone, and the read that follows then returns 0 and retires it.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // poll skips a negative descriptor, so the finished pipe no longer wakes the loop while
        // the other is still open. The caller still closes the real descriptor.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

// The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes output
// buffers copied at the fork. A gtest failure recorded inside body stays in the child, so body
// must report through its return value.
int RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      // An exception must not unwind into the child's copy of the test runner, which would go on
      // running tests. 98 tells the caller that body threw.
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return StatusToCode(status);
}

int SaveKilledAfter(TextureSession& session, std::uint64_t bytes) {
  return RunInChild([&] {
    // SIGKILL cannot be caught, so no destructor or handler tidies up and the files stay as the
    // last write left them. A result of 0 or 1 means the save ended before the limit was reached.
    StopWritingAfterForTest(bytes, [] {
      ::kill(::getpid(), SIGKILL);
      std::abort();  // not reached
    });
    return session.Save(ChangedFile::ask).kind == SaveOutcome::saved ? 0 : 1;
  });
}

std::uint64_t JournalBytes(const std::vector<std::uint64_t>& rowBytes) {
  // One row of 2 x 2 pixels holds 772 bytes, which makes 40 + 16 + 772 = 828. With no rows the sum
  // is 40.
  std::uint64_t bytes = 36 + 4;
  for (const std::uint64_t row : rowBytes) bytes += 16 + row;
  return bytes;
}

bool DropRootPrivileges() {
  if (::geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  // Groups go first and the user last, because after setuid the process may no longer change its
  // groups. There is no way back to root, hence the child process.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() == kNobody;
}

namespace {

bool SetImmutable(const std::filesystem::path& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that the others survive the change. If they cannot be
  // read, the && below skips the write and the result is false.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path) : m_path(std::move(path)) {
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // m_immutable records whether the flag was really set, so the destructor clears it just in that
  // case.
  if (::geteuid() == 0) m_immutable = SetImmutable(m_path, true);
}

ReadOnlyFile::~ReadOnlyFile() {
  // The flag must go before the permissions, since an immutable file refuses a change of mode.
  // Errors are ignored because a destructor must not throw.
  if (m_immutable) SetImmutable(m_path, false);
  std::error_code ignored;
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                               ignored);
}

// Tries a real open for reading and writing, which leaves the contents alone. Any failure counts
// as refused, a missing file included.
bool ReadOnlyFile::Refused() const {
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd < 0;
}

namespace {

// The pointers lead into name and arguments, which must outlive the vector and stay unchanged.
// execv needs the null at the end.
std::vector<char*> ArgumentVector(std::string& name, std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(name.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// Standard output and error share the terminal, so both arrive in out in the order printed. Exit
// code 127 also stands for a program that could not be started.
ProcessResult RunProgramOnTerminal(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    std::string name = program.string();
    std::vector<std::string> copies = arguments;
    ::execv(name.c_str(), ArgumentVector(name, copies).data());
    ::_exit(127);
  }
  ProcessResult result;
  char buffer[4096];
  // The terminal reports EIO once the child has gone and its side is closed.
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exitCode = StatusToCode(status);
  return result;
}

ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    std::string name = program.string();
    std::vector<std::string> copies = arguments;
    ::execv(name.c_str(), ArgumentVector(name, copies).data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // The parent has closed its own write ends by now; with them open, the pipes would never report
  // their end and ReadBoth would not return.
  ProcessResult result;
  ReadBoth(outPipe[0], result.out, errPipe[0], result.err);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exitCode = StatusToCode(status);
  return result;
}

}  // namespace skinloft::test
