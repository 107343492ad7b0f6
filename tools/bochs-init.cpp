// The /init of the Linux that tools/bochs-run boots under Bochs: it says which
// processor features the machine shows, runs each line of /runs in turn and
// sends each run's streams and status out on the serial ports, then powers
// the machine off.
//
// A line of /runs is an id and a command: `ID PROGRAM [ARGUMENT ...]`, split
// at spaces. A run's standard input is /dev/null; its standard output and
// standard error go to files, which are sent when it has ended, so that
// nothing else is written while it runs. The first serial port carries the
// kernel's console, the lines of this program (each begins `pi-guest: `) and
// each run's standard output; the second carries each run's standard error.
// A stream goes out as a frame: the line `@@ ID LENGTH`, then its LENGTH
// bytes, then a line feed.
//
//   pi-guest: flags FLAG ...        (the processor's, from /proc/cpuinfo)
//   pi-guest: avx512f yes|no
//   pi-guest: run ID start
//   pi-guest: run ID status N       (its exit status, or 128 + its signal)
//   pi-guest: done                  (every run had its frames sent)
#include <fcntl.h>
#include <sys/io.h>
#include <sys/klog.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const runs_file = "/runs";
const char *const out_file = "/tmp/run.out";
const char *const err_file = "/tmp/run.err";
const int max_arguments = 64;
// A line of /runs may carry a test filter of some hundred test names.
const int max_line = 65536;

// The serial ports: the console's and the one of the runs' standard error.
int control = -1;
int errors = -1;
// Bochs's port 0xe9, which it prints at once on its own standard output
// (the serial ports reach their files in blocks): the host times the lines.
const unsigned short bochs_port = 0xe9;
bool bochs_port_open = false;

void write_all(int fd, const char *bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// A line of this program's, on the console and on Bochs's port.
void say(const char *text) {
  write_all(control, text, strlen(text));
  for (const char *c = text; bochs_port_open && *c != '\0'; ++c) {
    outb(static_cast<unsigned char>(*c), bochs_port);
  }
}

// Waits until the port has sent all it was given.
void drain(int fd) {
  while (tcdrain(fd) < 0 && errno == EINTR) {
  }
}

// A serial port as a plain line of bytes at its fastest speed: no line ends
// turned into two, no echo, no signals from what it receives.
int open_port(const char *path) {
  int fd = open(path, O_RDWR | O_NOCTTY);
  if (fd < 0) {
    return -1;
  }
  termios settings;
  if (tcgetattr(fd, &settings) == 0) {
    cfmakeraw(&settings);
    cfsetispeed(&settings, B115200);
    cfsetospeed(&settings, B115200);
    tcsetattr(fd, TCSANOW, &settings);
  }
  return fd;
}

// The machine off, once every port has sent what it holds.
[[noreturn]] void power_off() {
  if (errors >= 0) {
    drain(errors);
  }
  if (control >= 0) {
    drain(control);
  }
  sync();
  reboot(RB_POWER_OFF);
  for (;;) {
    pause();
  }
}

// The flags line of the first processor in /proc/cpuinfo, and whether
// avx512f is among them.
void report_features() {
  static char line[max_line];
  FILE *cpuinfo = fopen("/proc/cpuinfo", "r");
  bool found = false;
  bool avx512f = false;
  while (cpuinfo != nullptr && !found && fgets(line, sizeof line, cpuinfo) != nullptr) {
    if (strncmp(line, "flags", 5) != 0) {
      continue;
    }
    char *colon = strchr(line, ':');
    if (colon == nullptr) {
      continue;
    }
    found = true;
    say("pi-guest: flags");
    say(colon + 1);
    if (line[strlen(line) - 1] != '\n') {
      say("\n");
    }
    for (char *flag = strtok(colon + 1, " \n"); flag != nullptr; flag = strtok(nullptr, " \n")) {
      if (strcmp(flag, "avx512f") == 0) {
        avx512f = true;
      }
    }
  }
  if (cpuinfo != nullptr) {
    fclose(cpuinfo);
  }
  if (!found) {
    say("pi-guest: flags (none found in /proc/cpuinfo)\n");
  }
  say(avx512f ? "pi-guest: avx512f yes\n" : "pi-guest: avx512f no\n");
}

// The file as a frame on the port.
void send_frame(int port, const char *id, const char *path) {
  static char buffer[65536];
  int fd = open(path, O_RDONLY);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) {
    status.st_size = 0;
  }
  char header[256];
  int length = snprintf(header, sizeof header, "@@ %s %lld\n", id, static_cast<long long>(status.st_size));
  write_all(port, header, static_cast<size_t>(length));
  long long left = status.st_size;
  while (fd >= 0 && left > 0) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    write_all(port, buffer, static_cast<size_t>(got));
    left -= got;
  }
  // A file that shrank is padded, so that the frame keeps its length.
  while (left > 0) {
    write_all(port, " ", 1);
    left -= 1;
  }
  write_all(port, "\n", 1);
  if (fd >= 0) {
    close(fd);
  }
}

// Runs one command of the list with its streams in the files; its status as
// the shell gives it.
int run(char **arguments) {
  pid_t child = fork();
  if (child < 0) {
    return 126;
  }
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    close(in);
    close(out);
    close(err);
    close(control);
    close(errors);
    char path[] = "PATH=/bin";
    char *environment[] = {path, nullptr};
    execve(arguments[0], arguments, environment);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return 126;
    }
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 126;
}

void run_list() {
  static char line[max_line];
  FILE *list = fopen(runs_file, "r");
  if (list == nullptr) {
    say("pi-guest: no /runs\n");
    return;
  }
  while (fgets(line, sizeof line, list) != nullptr) {
    char *words[max_arguments + 2];
    int count = 0;
    for (char *word = strtok(line, " \n"); word != nullptr && count < max_arguments + 1;
         word = strtok(nullptr, " \n")) {
      words[count] = word;
      count += 1;
    }
    if (count < 2) {
      continue;
    }
    words[count] = nullptr;
    const char *id = words[0];
    char message[512];
    snprintf(message, sizeof message, "pi-guest: run %s start\n", id);
    say(message);
    drain(control);
    int status = run(words + 1);
    snprintf(message, sizeof message, "pi-guest: run %s status %d\n", id, status);
    say(message);
    drain(control);
    send_frame(control, id, out_file);
    send_frame(errors, id, err_file);
    unlink(out_file);
    unlink(err_file);
  }
  fclose(list);
}

}  // namespace

int main() {
  mount("proc", "/proc", "proc", 0, nullptr);
  mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
  // The kernel's console keeps quiet but for emergencies: its lines would
  // land in the middle of the frames.
  klogctl(8, nullptr, 1);
  bochs_port_open = ioperm(bochs_port, 1, 1) == 0;
  control = open_port("/dev/ttyS0");
  errors = open_port("/dev/ttyS1");
  if (control < 0 || errors < 0) {
    power_off();
  }
  report_features();
  run_list();
  say("pi-guest: done\n");
  power_off();
}
