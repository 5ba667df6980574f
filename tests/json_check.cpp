// The schema check; see json_check.h.
#include "json_check.h"

#include <string>
#include <utility>
#include <vector>

SchemaValidator::SchemaValidator(std::string shared_path) : shared_path_(std::move(shared_path)) {}

std::string SchemaValidator::faults(const std::string& schema,
                                    const std::vector<std::string>& documents) {
    std::string request = std::string(SCHEMA_DIR) + "/" + schema + ".schema.json\n" +
                          std::to_string(documents.size()) + "\n";
    for (const std::string& document : documents)
        request += std::to_string(document.size()) + "\n" + document;
    if (!server_.running()) shared_ = server_.connect(shared_path_);
    if (shared_) {
        // A shared validator that ends without a word (it ended as this
        // connected, or its answerer failed) leaves the check to one of this
        // program's own, which reports any fault of its own.
        bool answered = false;
        std::string answer = ask(request, &answered);
        if (answered) return answer;
        server_.stop(false);
        shared_ = false;
    }
    if (!server_.running() && !server_.start({JSON_VALIDATOR_PYTHON, JSON_VALIDATOR, "--serve"}))
        return "the validator did not start";
    return ask(request, nullptr);
}

std::string SchemaValidator::ask(const std::string& request, bool* answered) {
    if (answered) *answered = false;
    if (!server_.send_all(request)) return ended(false);
    // The answer: the faults' length on a line, then the faults.
    std::string answer;
    size_t line_end;
    while ((line_end = answer.find('\n')) == std::string::npos) {
        int got = server_.receive(&answer, kSilenceMs);
        if (answered && !answer.empty()) *answered = true;
        if (got <= 0) return ended(got < 0);
    }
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

std::string SchemaValidator::ended(bool kill_it) {
    if (shared_) {
        server_.stop(false);
        return std::string("the shared validator ended the connection without an answer") +
               (kill_it ? " (it stalled)" : "");
    }
    return "the validator ended without an answer, " + how_it_ended(server_.stop(kill_it));
}

namespace {

SchemaValidator validator(JSON_VALIDATOR_SOCKET);

}  // namespace

std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents) {
    return validator.faults(schema, documents);
}

std::string schema_faults(const std::string& schema, const std::string& document) {
    return schema_faults(schema, std::vector<std::string>{document});
}
