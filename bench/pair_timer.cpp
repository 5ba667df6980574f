// Runs two commands in turn, RUNS times each, with standard output to a file
// and standard error to /dev/null, and prints the median wall time of each and
// their ratio. Alternating the runs lets both see the same machine.
//   pair_timer RUNS OUTPUT COMMAND-A... -- COMMAND-B...
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double run_once(char** command, const char* output) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        fprintf(stderr, "pair_timer: %s did not run\n", command[0]);
        exit(1);
    }
    return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int split = 0;
    for (int i = 3; i < argc; i++)
        if (strcmp(argv[i], "--") == 0) split = i;
    int runs = argc > 3 ? atoi(argv[1]) : 0;
    if (runs < 1 || split == 0 || split == 3 || split == argc - 1) {
        fprintf(stderr, "usage: pair_timer RUNS OUTPUT COMMAND-A... -- COMMAND-B...\n");
        return 2;
    }
    argv[split] = nullptr;
    char** a = argv + 3;
    char** b = argv + split + 1;
    std::vector<double> ta, tb;
    run_once(a, argv[2]);  // warm the page cache for both
    run_once(b, argv[2]);
    for (int i = 0; i < runs; i++) {
        ta.push_back(run_once(a, argv[2]));
        tb.push_back(run_once(b, argv[2]));
    }
    double ma = median(ta), mb = median(tb);
    printf("%.2f %.2f %.3f\n", ma, mb, ma / mb);
    return 0;
}
