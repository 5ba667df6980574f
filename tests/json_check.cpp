// The schema check; see json_check.h.
#include "json_check.h"

#include <string>
#include <vector>

#include "run_program.h"

namespace {

// One validator for the whole test program (validate_json.py --serve),
// started at the first check and again after one that failed: a start of
// Python with jsonschema costs 0.2 s of CPU, as much as checking a hundred
// documents.
class Validator {
    // How long the validator may send nothing, far longer than any check
    // takes: one that stalls is killed and fails the check instead of
    // holding the test until its timeout.
    static constexpr int kSilenceMs = 60000;

  public:
    std::string faults(const std::string& schema, const std::vector<std::string>& documents) {
        if (!server_.running() &&
            !server_.start({JSON_VALIDATOR_PYTHON, JSON_VALIDATOR, "--serve"}))
            return "the validator did not start";
        std::string request = std::string(SCHEMA_DIR) + "/" + schema + ".schema.json\n" +
                              std::to_string(documents.size()) + "\n";
        for (const std::string& document : documents)
            request += std::to_string(document.size()) + "\n" + document;
        if (!server_.send_all(request)) return ended(false);
        // The answer: the faults' length on a line, then the faults.
        std::string answer;
        size_t line_end;
        while ((line_end = answer.find('\n')) == std::string::npos)
            if (int got = server_.receive(&answer, kSilenceMs); got <= 0) return ended(got < 0);
        const std::string length = answer.substr(0, line_end);
        if (length.empty() || length.size() > 9 ||
            length.find_first_not_of("0123456789") != std::string::npos) {
            server_.stop(false);
            return "the validator answered \"" + answer + "\"";
        }
        const size_t size = std::stoul(length);
        answer.erase(0, line_end + 1);
        while (answer.size() < size)
            if (int got = server_.receive(&answer, kSilenceMs); got <= 0) return ended(got < 0);
        if (answer.size() != size) {
            server_.stop(false);
            return "the validator answered more than it said";
        }
        return answer;
    }

  private:
    // The validator's end without an answer, killed first when it stalled:
    // how it ended, as the check's fault.
    std::string ended(bool kill_it) {
        return "the validator ended without an answer, " + how_it_ended(server_.stop(kill_it));
    }

    ServerProcess server_;
};

Validator validator;

}  // namespace

std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents) {
    return validator.faults(schema, documents);
}

std::string schema_faults(const std::string& schema, const std::string& document) {
    return schema_faults(schema, std::vector<std::string>{document});
}
