// Runs a built program as a user does, with standard output to a chosen kind
// of place, and collects standard output, standard error and the exit status.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

enum class Output {
    File,        // a regular file
    Pipe,        // a pipe
    DevNull,     // /dev/null, a character device
    Terminal,    // a pseudo-terminal in raw mode, so its bytes arrive unchanged
    DevFull,     // /dev/full: every write fails
    Closed,      // no standard output at all
    BrokenPipe,  // a pipe whose reader has gone before the program starts
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit normally
};

struct RunOptions {
    Output output = Output::File;
    std::string directory;                // working directory; empty keeps the test's
    std::string time_zone = "UTC";        // TZ of the program
    bool error_to_broken_pipe = false;    // standard error into a pipe whose reader has gone
    bool error_to_output = false;         // standard error where standard output goes (2>&1)
    unsigned dos_memory_kib = 0;          // DOS build: run in a memory block of this size
    std::function<void()> while_running;  // called once the program has started
    int deadline_seconds = 0;             // 0: 60 s natively, 300 s under an emulator
    bool host_program = false;            // a program of the host: no emulator, no text mode
};

// The lmreport under test: the native build's, or the one the environment
// variable LMREPORT_PROGRAM names, run by TEST_EMULATOR when that is set.
std::string lmreport_program();

// The native build's lmreport, whatever the program under test: the
// reference a cross-built program's output is compared with.
std::string native_lmreport_program();

// Whether the program under test is the Windows build (TEST_WINDOWS set): its
// output must then end every line with CR LF. run_program checks that and
// hands back the text with plain LF line ends, so expectations stay the same.
bool testing_windows_build();

// Whether the program under test is the DOS build (TEST_DOS set), run in
// DOSBox: its output ends every line with CR LF too, checked and handed back
// as for Windows.
bool testing_dos_build();

// Whether the program under test is the WebAssembly build (TEST_WASI set),
// run under Node's WASI by tests/web/wasi_run.sh: its lines end with LF, as
// on POSIX.
bool testing_wasi_build();

// The program runs with TZ=UTC unless the options say otherwise, so file
// times print the same everywhere. A program still running at its deadline
// is killed with its process group, and the calling test fails saying so.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// Runs the program once for each list of arguments, standard output where
// the options say, and returns the results in order. Where each start is dear
// (DOS, half a second a DOSBox-X session) all runs share one session of the
// emulator. With
// folders, one a run, run n works in folders[n], a folder of the working
// directory that exists, or in the working directory itself where that is
// empty. A folder is named as DOS can name it: one to eight of A-Z, 0-9 and
// _; any other name, or folders that are not one a run, fail the calling test
// on every platform. With outputs, one a run, run n's standard output goes to
// outputs[n] in place of the options' output; the same holds for them. The
// DOS session sends output to a file, NUL or the console, or closes it; any
// other output, or an option it cannot honour, fails the calling test.
std::vector<RunResult> run_many(const std::string& program,
                                const std::vector<std::vector<std::string>>& runs,
                                const RunOptions& options = {},
                                const std::vector<std::string>& folders = {},
                                const std::vector<Output>& outputs = {});

// The exit status in the text of a DOS run's RC.TXT: one to three digits, 0
// to 255, and CR LF. Anything else fails the calling test, naming file, and
// gives -1.
int dos_status_of(const std::string& text, const std::string& file);

// Writes bytes to path and sets its modification time (seconds since 1970, UTC).
void write_file(const std::string& path, const std::vector<unsigned char>& bytes,
                long long mtime = 1718287200);  // 2024-06-13 14:00:00 UTC

// Sets the modification time of an existing path.
void set_mtime(const std::string& path, long long mtime);

// A fresh empty directory under the system's temporary folder, removed with
// all it holds when the test program ends.
std::string make_temp_dir();

// A helper process that answers requests, one at a time, on its standard
// input and output, both one end of a socket: the WASI server, the schema
// validator. It ends by the end of its requests when this goes. Or a
// connection to such a server that listens on a Unix socket for many
// programs.
class ServerProcess {
  public:
    ~ServerProcess() { stop(false); }
    bool running() const { return socket_ >= 0; }
    pid_t pid() const { return pid_; }

    // Starts argv[0] with its words in a process group of its own; false,
    // after failing the calling test, when it cannot be started.
    bool start(const std::vector<std::string>& argv);

    // Connects to the server listening at path; false when none takes the
    // connection there.
    bool connect(const std::string& path);

    // Sends the whole request; false when the server does not take it all.
    bool send_all(const std::string& request);

    // Appends what the server sends next to answer, waiting at most
    // timeout_ms: 1 when it sent some, 0 at its end, -1 when it sent nothing
    // in time.
    int receive(std::string* answer, int timeout_ms);

    // Ends the server: at once (killed with its group), or by the end of its
    // requests; returns how it ended, as waitpid tells it. Of a connection
    // it ends the connection alone, and returns 0.
    int stop(bool kill_it);

  private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

// How a process ended, from waitpid's status: "with status N" or "by signal N".
std::string how_it_ended(int wait_status);

#endif
