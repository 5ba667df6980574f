// The schema check; see json_check.h.
#include "json_check.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// One validator for the whole test program (validate_json.py --serve),
// started at the first check and again after one that failed: a start of
// Python with jsonschema costs 0.2 s of CPU, as much as checking a hundred
// documents.
class Validator {
  public:
    ~Validator() { stop(); }

    std::string faults(const std::string& schema, const std::vector<std::string>& documents) {
        if (pid_ <= 0 && !start()) return "the validator did not start";
        std::string request = std::string(SCHEMA_DIR) + "/" + schema + ".schema.json\n" +
                              std::to_string(documents.size()) + "\n";
        for (const std::string& document : documents)
            request += std::to_string(document.size()) + "\n" + document;
        for (size_t sent = 0; sent < request.size();) {
            ssize_t n = send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return ended();
            sent += static_cast<size_t>(n);
        }
        // The answer: the faults' length on a line, then the faults.
        std::string answer;
        size_t line_end;
        while ((line_end = answer.find('\n')) == std::string::npos)
            if (!receive(&answer)) return ended();
        const std::string length = answer.substr(0, line_end);
        if (length.empty() || length.size() > 9 ||
            length.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            return "the validator answered \"" + answer + "\"";
        }
        const size_t size = std::stoul(length);
        answer.erase(0, line_end + 1);
        while (answer.size() < size)
            if (!receive(&answer)) return ended();
        if (answer.size() != size) {
            stop();
            return "the validator answered more than it said";
        }
        return answer;
    }

  private:
    bool start() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
        posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        char* argv[] = {const_cast<char*>(JSON_VALIDATOR_PYTHON), const_cast<char*>(JSON_VALIDATOR),
                        const_cast<char*>("--serve"), nullptr};
        pid_t pid = -1;
        int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pair[1]);
        if (error != 0) {
            close(pair[0]);
            return false;
        }
        pid_ = pid;
        socket_ = pair[0];
        return true;
    }

    // More of the answer; false at the validator's end, or when it has sent
    // nothing for a minute, far longer than any check takes: it is then
    // killed, so that a stalled validator fails the check instead of
    // holding the test until its timeout.
    bool receive(std::string* answer) {
        struct pollfd ready = {socket_, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) {
            kill(pid_, SIGKILL);
            return false;
        }
        char buffer[65536];
        ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        answer->append(buffer, static_cast<size_t>(got));
        return true;
    }

    // The validator's end without an answer: its status, as the check's fault.
    std::string ended() {
        int status = stop();
        return "the validator ended without an answer, " +
               std::string(WIFEXITED(status) ? "with status " : "by signal ") +
               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    }

    // Ends the validator by the end of its requests; returns how it ended.
    int stop() {
        int status = 0;
        if (pid_ <= 0) return status;
        close(socket_);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        socket_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int socket_ = -1;
};

Validator validator;

}  // namespace

std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents) {
    return validator.faults(schema, documents);
}

std::string schema_faults(const std::string& schema, const std::string& document) {
    return schema_faults(schema, std::vector<std::string>{document});
}
