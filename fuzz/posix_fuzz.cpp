// The report fuzz target over the real POSIX platform: the input's words
// (the layout is in report_words.h) as the command line, the name taken
// through the real open, read-ahead and stamp, and the output through the
// real writes to standard output and standard error, each caught in a file
// of its own; the text run and the document run checked as
// check_report_runs says.
//
// Every run works in a private folder made for the process and holding only
// what the input makes: the module, written under the name the run opens
// when that name is a file there (its components before the last all "."
// or empty; the last neither empty, "." nor "..", and one the file system
// takes), with a fixed time of last write, unless the input says the name is
// only tried. Any other name must fail to open. So that no name reaches
// beyond the folder, an input whose opened words are absolute or hold a
// ".." component is not run. The folder is the working directory during a
// run only; libFuzzer writes what it finds to its -artifact_prefix, which
// fuzz/run.sh gives as an absolute path so that a crash inside a run is kept
// where it looks. The sanitizers report on the real standard error whatever
// a run has standard error pointed at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "platform.h"
#include "report_words.h"
#include "run.h"

// Present when a sanitizer is linked in.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace {

// 14:00 on 13 June 2024, UTC.
constexpr time_t kStampTime = 1718287200;

struct Sandbox {
    std::string folder;
    int folder_fd = -1;
    int home_fd = -1;  // the working directory outside a run
    int out_file = -1;
    int err_file = -1;
    int real_out = -1;
    int real_err = -1;
};

Sandbox* sandbox = nullptr;

[[noreturn]] void give_up(const char* what) {
    perror(what);
    abort();
}

void remove_sandbox() {
    rmdir(sandbox->folder.c_str());
}

// A copy of the stream outside the range the runs use, or of /dev/null when
// the stream is closed.
int keep_stream(int stream) {
    int fd = fcntl(stream, F_DUPFD_CLOEXEC, 10);
    if (fd < 0) fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) give_up("keeping a standard stream");
    return fd;
}

// A file without a name in the folder, for one stream's output.
int unnamed_file(const std::string& folder) {
    std::string path = folder + "/streamXXXXXX";
    int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0 || unlink(path.c_str()) != 0) give_up("making a file for a stream");
    return fd;
}

Sandbox& the_sandbox() {
    if (sandbox != nullptr) return *sandbox;
    sandbox = new Sandbox;
    const char* tmp = getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/lmreport-fuzz.XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr) give_up("making the private folder");
    sandbox->folder = folder;
    atexit(remove_sandbox);
    sandbox->folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    sandbox->home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sandbox->folder_fd < 0 || sandbox->home_fd < 0) give_up("opening the folders");
    sandbox->out_file = unnamed_file(folder);
    sandbox->err_file = unnamed_file(folder);
    sandbox->real_out = keep_stream(1);
    sandbox->real_err = keep_stream(2);
    if (__sanitizer_set_report_fd != nullptr)
        __sanitizer_set_report_fd(
            reinterpret_cast<void*>(static_cast<intptr_t>(sandbox->real_err)));
    return *sandbox;
}

// What the stream's file holds, which is then emptied for the next run.
std::string take(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) give_up("sizing a stream's file");
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (got <= 0) give_up("reading a stream's file");
        done += static_cast<size_t>(got);
    }
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) give_up("emptying a stream's file");
    return bytes;
}

RunResult run_posix(int argc, char** argv) {
    Sandbox& s = the_sandbox();
    if (dup2(s.out_file, 1) < 0 || dup2(s.err_file, 2) < 0) give_up("pointing the streams");
    int status = lmreport_run(argc, argv);
    if (dup2(s.real_out, 1) < 0 || dup2(s.real_err, 2) < 0) give_up("restoring the streams");
    return RunResult{status, take(s.out_file), take(s.err_file)};
}

// Whether the name stays inside the working directory: it is relative and
// no component of it is "..".
bool stays_inside(const char* name) {
    if (name[0] == '/') return false;
    for (const char* p = name;;) {
        const char* slash = strchr(p, '/');
        size_t length = slash != nullptr ? static_cast<size_t>(slash - p) : strlen(p);
        if (length == 2 && p[0] == '.' && p[1] == '.') return false;
        if (slash == nullptr) return true;
        p = slash + 1;
    }
}

// The file that the opened name names in the working directory, or "" when
// it names none that can be made there.
std::string file_to_make(const std::string& opened) {
    size_t slash = opened.rfind('/');
    std::string last = slash == std::string::npos ? opened : opened.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return "";
    for (size_t at = 0; slash != std::string::npos && at < slash;) {
        size_t end = opened.find('/', at);
        std::string component = opened.substr(at, end - at);
        if (!component.empty() && component != ".") return "";
        at = end + 1;
    }
    return last;
}

// Writes the module into the folder under the name; false when the file
// system takes no such name.
bool make_file(const Sandbox& s, const std::string& name, const ReportInput& input) {
    int fd = openat(s.folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < input.module_size) {
        ssize_t put = write(fd, input.module + done, input.module_size - done);
        if (put <= 0) give_up("writing the module");
        done += static_cast<size_t>(put);
    }
    const struct timespec times[2] = {{kStampTime, 0}, {kStampTime, 0}};
    if (futimens(fd, times) != 0 || close(fd) != 0) give_up("closing the module");
    return true;
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    ReportInput input = parse_report_input(data, size);
    for (const char* word : opened_words(input))
        if (!stays_inside(word)) return;
    Sandbox& s = the_sandbox();
    std::string made;
    bool name_opens = false;
    if (!input.words.empty() && input.make_file) {
        std::string opened =
            with_default_extension(input.words[0].data(), platform_path_separators());
        std::string name = file_to_make(opened);
        if (!name.empty() && make_file(s, name, input)) {
            made = name;
            name_opens = opened.size() < kPathCapacity;
        }
    }
    if (fchdir(s.folder_fd) != 0) give_up("entering the private folder");
    check_report_runs(input, run_report(input, run_posix), name_opens);
    if (fchdir(s.home_fd) != 0) give_up("leaving the private folder");
    if (!made.empty() && unlinkat(s.folder_fd, made.c_str(), 0) != 0)
        give_up("removing the module");
}
