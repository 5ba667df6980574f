// JSON documents checked against the shipped JSON Schema by a real
// validator (Python's jsonschema), as a script author's tools check them;
// json_value.h reads them.
#ifndef TESTS_JSON_CHECK_H
#define TESTS_JSON_CHECK_H

#include <string>
#include <vector>

// What the validator finds wrong with document under the schema of that name
// ("diskroom", "lmreport"), one fault a line; empty for a valid document.
std::string schema_faults(const std::string& schema, const std::string& document);

// The same for many documents in one run of the validator; each fault names
// its document as document-N.json, N its place in the list from 0.
std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents);

#endif
