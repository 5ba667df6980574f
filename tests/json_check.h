// JSON documents as a script author's tools read them: parsed by a real
// parser, with the keys in their order, and checked against the shipped
// JSON Schema by a real validator (Python's jsonschema).
#ifndef TESTS_JSON_CHECK_H
#define TESTS_JSON_CHECK_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using OrderedJson = nlohmann::ordered_json;

// What the validator finds wrong with document under the schema of that name
// ("diskroom", "lmreport"), one fault a line; empty for a valid document.
std::string schema_faults(const std::string& schema, const std::string& document);

// The same for many documents in one run of the validator; each fault names
// its document as document-N.json, N its place in the list from 0.
std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents);

#endif
