// JSON documents checked against the shipped JSON Schema by a real
// validator (Python's jsonschema), as a script author's tools check them;
// json_value.h reads them.
#ifndef TESTS_JSON_CHECK_H
#define TESTS_JSON_CHECK_H

#include <string>
#include <vector>

#include "run_program.h"

// What the validator finds wrong with document under the schema of that name
// ("diskroom", "lmreport"), one fault a line; empty for a valid document.
std::string schema_faults(const std::string& schema, const std::string& document);

// The same for many documents in one run of the validator; each fault names
// its document as document-N.json, N its place in the list from 0.
std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents);

// A validator and its connection: the validator that listens at
// shared_path (validate_json.py --listen, which a test run starts before its
// tests, so that its test programs share one start of Python), or, where
// none listens there, one of this program's own (validate_json.py --serve),
// started at the first check and again after one that failed. A start of
// Python with jsonschema costs 0.2 s of CPU, as much as checking a hundred
// documents. schema_faults asks the test run's.
class SchemaValidator {
  public:
    explicit SchemaValidator(std::string shared_path);

    // What schema_faults answers.
    std::string faults(const std::string& schema, const std::vector<std::string>& documents);

    // Whether the last answer came from the shared validator.
    bool shared() const { return shared_; }

  private:
    // How long the validator may send nothing, far longer than any check
    // takes: one that stalls is killed and fails the check instead of
    // holding the test until its timeout.
    static constexpr int kSilenceMs = 60000;

    // The answer to request: the faults, or what went wrong as the fault;
    // answered, where given, tells whether the validator sent anything.
    std::string ask(const std::string& request, bool* answered);

    // The validator's end without an answer, killed first when it stalled:
    // how it ended, as the check's fault.
    std::string ended(bool kill_it);

    const std::string shared_path_;
    bool shared_ = false;
    ServerProcess server_;
};

#endif
