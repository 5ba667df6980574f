// The schema check; see json_check.h.
#include "json_check.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "run_program.h"

std::string schema_faults(const std::string& schema, const std::vector<std::string>& documents) {
    std::string folder = make_temp_dir();
    std::string command = std::string(JSON_VALIDATOR_PYTHON) + " '" + JSON_VALIDATOR + "' '" +
                          SCHEMA_DIR + "/" + schema + ".schema.json'";
    for (size_t n = 0; n < documents.size(); n++) {
        std::string name = "document-" + std::to_string(n) + ".json";
        std::ofstream(folder + "/" + name, std::ios::binary) << documents[n];
        command += " " + name;
    }
    command = "cd '" + folder + "' && " + command + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "the validator did not start";
    std::string faults;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) faults.append(buffer, got);
    int status = pclose(pipe);
    if (status != 0 && faults.empty())
        faults = "the validator ended with " + std::to_string(status);
    return status == 0 ? std::string() : faults;
}

std::string schema_faults(const std::string& schema, const std::string& document) {
    return schema_faults(schema, std::vector<std::string>{document});
}
