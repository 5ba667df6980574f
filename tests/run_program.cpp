// Process runner for end-to-end tests.
#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

double now_seconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The deadline of one run: RunOptions' own, or 60 s natively and 300 s under
// an emulator (Wine's first start, DOSBox), far above what a run takes on a
// busy machine and far below CTest's own timeout of the test.
int deadline_of(const RunOptions& options) {
    if (options.deadline_seconds > 0) return options.deadline_seconds;
    const char* emulator = getenv("TEST_EMULATOR");
    return emulator && *emulator ? 300 : 60;
}

// Past the deadline the program's whole process group is killed (an emulator
// and what it started go with it) and the test fails, saying so.
void kill_overdue(pid_t pid, int seconds, const std::string& what) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    ADD_FAILURE() << what << " did not end within " << seconds
                  << " s: its process group was killed";
}

// Collects both streams until the program has exited and its pipes are
// empty, or until the deadline. The end is taken from the exit, not from end
// of file, because helper processes the program leaves behind (Wine's
// services) may hold the pipes open.
int drain(pid_t pid, int out_fd, int err_fd, std::string* out, std::string* err, int seconds,
          const std::string& what) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    char buffer[65536];
    int wait_status = 0;
    bool exited = false;
    bool overdue = false;
    const double deadline = now_seconds() + seconds;
    for (;;) {
        if (!exited && now_seconds() > deadline) {
            kill_overdue(pid, seconds, what);
            waitpid(pid, &wait_status, 0);
            exited = overdue = true;
        }
        // With both streams at their end only the exit is awaited, in short
        // steps; otherwise poll wakes for data and looks for the exit between.
        bool streams_open = fds[0].fd >= 0 || fds[1].fd >= 0;
        int ready = poll(fds, 2, exited ? 0 : streams_open ? 20 : 1);
        if (ready <= 0) {
            if (exited) break;
            if (waitpid(pid, &wait_status, WNOHANG) == pid) exited = true;
            continue;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                // End of file, or EIO from a pseudo-terminal whose other side closed.
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (struct pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    if (overdue) return -1;
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Starts argv[0] with its words in a process group of its own (killed whole
// at the deadline), with the variables set in its environment, in directory
// when it is not empty, and each (from, to) of handles made its handle to
// (closed where from is -1); no other handle is left open. SIGPIPE is at its
// default, as a user's shell starts a program: a write to a closed pipe
// kills it. posix_spawn, unlike fork, copies none of the test process's page
// tables: under AddressSanitizer the copy took 30% of the CPU of a run.
// Returns the process, or -1 after failing the calling test.
pid_t spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, std::string>>& variables,
            const std::string& directory, const std::vector<std::pair<int, int>>& handles) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; entry++) {
        bool replaced = false;
        for (const auto& [name, value] : variables) {
            std::string prefix = name + "=";
            replaced = replaced || std::string(*entry).compare(0, prefix.size(), prefix) == 0;
        }
        if (!replaced) environment.push_back(*entry);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    std::vector<char*> argv_c, environment_c;
    for (const std::string& word : argv) argv_c.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& entry : environment)
        environment_c.push_back(const_cast<char*>(entry.c_str()));
    argv_c.push_back(nullptr);
    environment_c.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : handles) {
        if (from >= 0)
            posix_spawn_file_actions_adddup2(&actions, from, to);
        else
            posix_spawn_file_actions_addclose(&actions, to);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int error =
        posix_spawn(&pid, argv_c[0], &actions, &attributes, argv_c.data(), environment_c.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ADD_FAILURE() << argv[0] << " could not be started"
                      << (directory.empty() ? "" : " in " + directory) << ": " << strerror(error);
        return -1;
    }
    return pid;
}

// The write end of a pipe whose read end is already closed.
int broken_pipe() {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe");
    close(p[0]);
    return p[1];
}

std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    lseek(fd, 0, SEEK_SET);
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Undoes text-mode output: every LF must come as CR LF, and each CR LF
// becomes LF again. A bare LF fails the calling test.
std::string from_text_mode(const std::string& raw, const char* stream) {
    std::string text;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r'))
            ADD_FAILURE() << "bare line feed at byte " << i << " of standard " << stream;
        text += raw[i];
    }
    return text;
}

// Under Node's WASI most runs go to one server process (wasi_run.sh --serve)
// that runs each in a fresh instance of the compiled module, as a page does:
// a Node start costs about 50 times what the run itself does. It takes the
// runs whose standard output is a file or a device it can open by its path;
// any other, and every run with a callback while it runs, starts Node as a
// command does.
class WasiServer {
  public:
    bool serves(const std::string& program, const RunOptions& options) const {
        const char* emulator = getenv("TEST_EMULATOR");
        return testing_wasi_build() && !options.host_program && emulator && *emulator &&
               !options.while_running && !options.error_to_broken_pipe &&
               (options.output == Output::File || options.output == Output::DevNull ||
                options.output == Output::DevFull) &&
               program.size() > 5 && program.compare(program.size() - 5, 5, ".wasm") == 0;
    }

    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  const RunOptions& options) {
        RunResult result;
        if (server_.running() && program != program_) server_.stop(false);
        if (!server_.running()) start(program);
        std::string out = options.output == Output::DevNull   ? "/dev/null"
                          : options.output == Output::DevFull ? "/dev/full"
                                                              : work_ + "/out";
        std::string err = options.error_to_output ? out : work_ + "/err";
        std::string cwd = options.directory;
        if (cwd.empty()) cwd = std::filesystem::current_path().string();
        std::string request;
        auto field = [&request](const std::string& bytes) {
            request += std::to_string(bytes.size()) + ":" + bytes;
        };
        field(cwd);
        field(options.time_zone);
        field(out);
        field(err);
        field(std::to_string(args.size() + 1));
        field(program);
        for (const std::string& a : args) field(a);
        if (!server_.send_all(request)) {
            ADD_FAILURE() << "the WASI server took no request";
            server_.stop(true);
            return result;
        }
        // The answer: the status and a line end, within the run's deadline.
        std::string answer;
        int seconds = deadline_of(options);
        const double deadline = now_seconds() + seconds;
        while (answer.find('\n') == std::string::npos) {
            int got = server_.receive(&answer, static_cast<int>((deadline - now_seconds()) * 1000));
            if (got < 0) {
                kill_overdue(server_.pid(), seconds, program + " (WASI server)");
                server_.stop(true);
                return result;
            }
            if (got == 0) {
                ADD_FAILURE() << "the WASI server ended without an answer, "
                              << how_it_ended(server_.stop(false));
                return result;
            }
        }
        size_t end = answer.find('\n');
        if (end == 0 || end > 3 || answer.find_first_not_of("0123456789") != end ||
            end + 1 != answer.size() || std::stoi(answer.substr(0, end)) > 255) {
            ADD_FAILURE() << "the WASI server answered \"" << answer << "\"";
            server_.stop(true);
            return result;
        }
        result.status = std::stoi(answer.substr(0, end));
        if (options.output == Output::File) result.out = read_file(out);
        if (!options.error_to_output) result.err = read_file(err);
        return result;
    }

  private:
    void start(const std::string& program) {
        if (work_.empty()) work_ = make_temp_dir();
        server_.start({getenv("TEST_EMULATOR"), "--serve", program});
        program_ = program;
    }

    ServerProcess server_;
    std::string program_;
    std::string work_;
};

WasiServer wasi_server;

}  // namespace

std::string lmreport_program() {
    const char* program = getenv("LMREPORT_PROGRAM");
    return program && *program ? program : LMREPORT_PATH;
}

std::string native_lmreport_program() {
    return LMREPORT_PATH;
}

bool testing_windows_build() {
    const char* windows = getenv("TEST_WINDOWS");
    return windows && *windows;
}

bool testing_dos_build() {
    const char* dos = getenv("TEST_DOS");
    return dos && *dos;
}

bool testing_wasi_build() {
    const char* wasi = getenv("TEST_WASI");
    return wasi && *wasi;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
    if (wasi_server.serves(program, options)) return wasi_server.run(program, args, options);
    int err_pipe[2];
    if (pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    int out_read = -1;   // what the parent reads while the program runs
    int out_child = -1;  // the program's standard output
    int out_file = -1;   // a regular file read after the run
    switch (options.output) {
        case Output::File: {
            FILE* f = tmpfile();
            out_file = dup(fileno(f));
            fclose(f);
            out_child = out_file;
            break;
        }
        case Output::Pipe: {
            int p[2];
            if (pipe(p) != 0) throw std::runtime_error("pipe");
            out_read = p[0];
            out_child = p[1];
            break;
        }
        case Output::DevNull:
            out_child = open("/dev/null", O_WRONLY);
            break;
        case Output::DevFull:
            out_child = open("/dev/full", O_WRONLY);
            break;
        case Output::Terminal: {
            int master, slave;
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
                throw std::runtime_error("openpty");
            struct termios mode;
            tcgetattr(slave, &mode);
            cfmakeraw(&mode);
            tcsetattr(slave, TCSANOW, &mode);
            out_read = master;
            out_child = slave;
            break;
        }
        case Output::Closed:
            break;
        case Output::BrokenPipe:
            out_child = broken_pipe();
            break;
    }
    int err_child = options.error_to_broken_pipe ? broken_pipe() : err_pipe[1];

    std::vector<std::string> argv;
    const char* emulator = getenv("TEST_EMULATOR");
    if (emulator && *emulator && !options.host_program) argv.push_back(emulator);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::pair<std::string, std::string>> variables = {{"TZ", options.time_zone}};
    if (options.dos_memory_kib != 0)
        variables.push_back({"DOS_MEMORY_KIB", std::to_string(options.dos_memory_kib)});
    std::vector<std::pair<int, int>> handles;  // (from, to); from -1 closes it
    handles.push_back({out_child, 1});
    handles.push_back({options.error_to_output && out_child >= 0 ? out_child : err_child, 2});
    pid_t pid = spawn(argv, variables, options.directory, handles);
    close(err_pipe[1]);
    if (err_child != err_pipe[1]) close(err_child);
    if (out_child >= 0 && out_child != out_file) close(out_child);
    if (pid < 0) {
        for (int fd : {out_read, err_pipe[0], out_file})
            if (fd >= 0) close(fd);
        return RunResult();
    }
    if (options.while_running) options.while_running();

    RunResult result;
    result.status =
        drain(pid, out_read, err_pipe[0], &result.out, &result.err, deadline_of(options), program);
    if (out_file >= 0) {
        result.out = read_all(out_file);
        close(out_file);
    }
    if ((testing_windows_build() || testing_dos_build()) && !options.host_program) {
        result.out = from_text_mode(result.out, "output");
        result.err = from_text_mode(result.err, "error");
    }
    return result;
}

// The status DOSRUN.COM wrote: one to three digits, 0 to 255, and CR LF; -1,
// failing the calling test, for anything else.
int dos_status_of(const std::string& text, const std::string& file) {
    size_t digits = text.find_first_not_of("0123456789");
    int status = digits >= 1 && digits <= 3 && text.substr(digits) == "\r\n"
                     ? std::stoi(text.substr(0, digits))
                     : 256;
    if (status > 255) {
        ADD_FAILURE() << file << " holds no exit status: \"" << text << "\"";
        return -1;
    }
    return status;
}

namespace {

// Whether name is a folder name of run_many's: one to eight of A-Z, 0-9 and _.
bool dos_folder_name(const std::string& name) {
    if (name.size() > 8) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

std::vector<RunResult> run_many(const std::string& program,
                                const std::vector<std::vector<std::string>>& runs,
                                const RunOptions& options, const std::vector<std::string>& folders,
                                const std::vector<Output>& outputs) {
    std::vector<RunResult> results;
    // Folders and outputs are given one a run, or not at all.
    for (const auto& [what, count] :
         {std::pair{"folders", folders.size()}, {"outputs", outputs.size()}}) {
        if (count != 0 && count != runs.size()) {
            ADD_FAILURE() << "run_many has " << count << " " << what << " for " << runs.size()
                          << " runs";
            return std::vector<RunResult>(runs.size());
        }
    }
    auto output_of = [&](size_t n) { return outputs.empty() ? options.output : outputs[n]; };
    for (const std::string& folder : folders) {
        if (!dos_folder_name(folder)) {
            ADD_FAILURE() << "run_many cannot name the folder \"" << folder << "\" in DOS";
            return std::vector<RunResult>(runs.size());
        }
    }
    const char* emulator = getenv("TEST_EMULATOR");
    if (!testing_dos_build() || !emulator || !*emulator) {
        for (size_t n = 0; n < runs.size(); n++) {
            RunOptions one = options;
            one.output = output_of(n);
            if (!folders.empty() && !folders[n].empty())
                one.directory =
                    options.directory.empty() ? folders[n] : options.directory + "/" + folders[n];
            results.push_back(run_program(program, runs[n], one));
        }
        return results;
    }
    // The batch mode sends standard output to a file, to NUL or to the
    // console, or closes it: an option it cannot honour, a pipe among them
    // (the runs' output is read from files after the session), fails the
    // test at once.
    std::string modes;
    for (size_t n = 0; n < runs.size(); n++) {
        switch (output_of(n)) {
            case Output::File:
                modes += 'F';
                break;
            case Output::DevNull:
                modes += 'N';
                break;
            case Output::Terminal:
                modes += 'T';
                break;
            case Output::Closed:
                modes += 'C';
                break;
            default:
                modes += '?';
                break;
        }
    }
    const char* unsupported = modes.find('?') != std::string::npos ? "output"
                              : options.error_to_output            ? "error_to_output"
                              : options.dos_memory_kib != 0        ? "dos_memory_kib"
                              : options.while_running              ? "while_running"
                              : options.error_to_broken_pipe       ? "error_to_broken_pipe"
                                                                   : nullptr;
    if (unsupported != nullptr) {
        ADD_FAILURE() << "run_many under DOS cannot honour the option " << unsupported;
        return std::vector<RunResult>(runs.size());
    }
    // The DOS runner's batch mode: one run a line, its output's letter, its
    // folder (empty for the working directory) and then its words, each after
    // a tab; the results come back as R<n>/OUT.TXT, ERR.TXT and RC.TXT.
    std::string work = make_temp_dir();
    {
        std::ofstream list(work + "/runs.txt", std::ios::binary);
        for (size_t n = 0; n < runs.size(); n++) {
            list << modes[n] << "\t" << (folders.empty() ? std::string() : folders[n]);
            for (const std::string& word : runs[n]) list << "\t" << word;
            list << "\n";
        }
    }
    pid_t pid = spawn({emulator, "--many", work + "/runs.txt", work, program},
                      {{"TZ", options.time_zone}}, options.directory, {});
    if (pid < 0) return std::vector<RunResult>(runs.size());
    // One session for all runs: the runner's own allowance for each.
    RunOptions many = options;
    if (many.deadline_seconds <= 0)
        many.deadline_seconds = deadline_of(options) + 5 * static_cast<int>(runs.size());
    std::string ignored_out, ignored_err;
    int status = drain(pid, -1, -1, &ignored_out, &ignored_err, many.deadline_seconds,
                       std::string(emulator) + " --many");
    EXPECT_EQ(status, 0) << "the runner failed";
    for (size_t n = 0; n < runs.size(); n++) {
        std::string folder = work + "/R" + std::to_string(n);
        RunResult r;
        r.out = from_text_mode(read_file(folder + "/OUT.TXT"), "output");
        r.err = from_text_mode(read_file(folder + "/ERR.TXT"), "error");
        r.status = dos_status_of(read_file(folder + "/RC.TXT"), folder + "/RC.TXT");
        results.push_back(r);
    }
    return results;
}

void set_mtime(const std::string& path, long long mtime) {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(mtime);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat " + path);
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes, long long mtime) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("write " + path);
    }
    set_mtime(path, mtime);
}

namespace {

// The folders make_temp_dir made, removed when the test program ends.
struct TempDirs {
    std::vector<std::string> paths;
    ~TempDirs() {
        for (const std::string& path : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

TempDirs temp_dirs;

}  // namespace

std::string make_temp_dir() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lmtest.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp");
    temp_dirs.paths.push_back(name.data());
    return std::string(name.data());
}

bool ServerProcess::start(const std::vector<std::string>& argv) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
    pid_ = spawn(argv, {}, "", {{pair[1], 0}, {pair[1], 1}});
    close(pair[1]);
    if (pid_ < 0) {
        close(pair[0]);
        return false;
    }
    socket_ = pair[0];
    return true;
}

bool ServerProcess::connect(const std::string& path) {
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    if (::connect(s, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return false;
    }
    socket_ = s;
    return true;
}

bool ServerProcess::send_all(const std::string& request) {
    for (size_t sent = 0; sent < request.size();) {
        ssize_t n = send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int ServerProcess::receive(std::string* answer, int timeout_ms) {
    struct pollfd ready = {socket_, POLLIN, 0};
    if (timeout_ms <= 0 || poll(&ready, 1, timeout_ms) <= 0) return -1;
    char buffer[65536];
    ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
    if (got <= 0) return 0;
    answer->append(buffer, static_cast<size_t>(got));
    return 1;
}

int ServerProcess::stop(bool kill_it) {
    int status = 0;
    if (socket_ < 0) return status;
    if (kill_it && pid_ > 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
    }
    close(socket_);
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    socket_ = -1;
    return status;
}

std::string how_it_ended(int wait_status) {
    return WIFEXITED(wait_status) ? "with status " + std::to_string(WEXITSTATUS(wait_status))
                                  : "by signal " + std::to_string(WTERMSIG(wait_status));
}
