// The fixture of the end-to-end tests of lmreport: a fresh folder per test,
// modules written into it, and the built program run there as a user runs it.
#ifndef TESTS_MODULE_RUN_H
#define TESTS_MODULE_RUN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "expected_report.h"
#include "fixture_writer.h"
#include "run_program.h"

class ModuleRun : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir(); }

    // Writes bytes as name in the test's folder; returns the path.
    std::string put(const std::string& name, const fixture::Bytes& bytes) {
        std::string path = dir + "/" + name;
        write_file(path, bytes);
        return path;
    }

    // Runs lmreport in the test's folder with the words after its name.
    RunResult run(const std::vector<std::string>& words, Output output = Output::File) {
        RunOptions options;
        options.output = output;
        options.directory = dir;
        return run_program(lmreport_program(), words, options);
    }

    // Writes bytes as M.LM and runs over it.
    RunResult run_module(const fixture::Bytes& bytes,
                         const std::vector<std::string>& words = {"M", "d", "s"}) {
        put("M.LM", bytes);
        return run(words);
    }

    // Runs over each module as <prefix><n>.LM, with both listings, all at
    // once where the emulator allows it.
    std::vector<RunResult> run_all(const std::vector<fixture::Bytes>& modules,
                                   const std::string& prefix) {
        return run_each(put_all(modules, prefix));
    }

    // Writes each module as <prefix><n>.LM; returns the words run_all runs
    // over them with.
    std::vector<std::vector<std::string>> put_all(const std::vector<fixture::Bytes>& modules,
                                                  const std::string& prefix) {
        std::vector<std::vector<std::string>> runs;
        for (size_t n = 0; n < modules.size(); n++) {
            std::string name = prefix + std::to_string(n);
            put(name + ".LM", modules[n]);
            runs.push_back({name, "d", "s"});
        }
        return runs;
    }

    // Runs lmreport in the test's folder once for each list of words, all at
    // once where the emulator allows it: what run does for each.
    // With outputs, one a run, run n's standard output goes to outputs[n].
    std::vector<RunResult> run_each(const std::vector<std::vector<std::string>>& runs,
                                    const std::vector<Output>& outputs = {}) {
        RunOptions options;
        options.directory = dir;
        return run_many(lmreport_program(), runs, options, {}, outputs);
    }

    // Runs lmreport once for each list of words, run n in folders[n] of the
    // test's folder (in the test's folder itself where that is empty), all
    // at once where the emulator allows it.
    std::vector<RunResult> run_in(const std::vector<std::vector<std::string>>& runs,
                                  const std::vector<std::string>& folders) {
        RunOptions options;
        options.directory = dir;
        return run_many(lmreport_program(), runs, options, folders);
    }

    // What run_each does for two lists of runs, all in one batch where the
    // emulator allows it: the first list's results, then the second's.
    std::pair<std::vector<RunResult>, std::vector<RunResult>> run_both(
        const std::vector<std::vector<std::string>>& first,
        const std::vector<std::vector<std::string>>& second) {
        std::vector<std::vector<std::string>> runs = first;
        runs.insert(runs.end(), second.begin(), second.end());
        std::vector<RunResult> results = run_each(runs);
        results.resize(runs.size());
        std::vector<RunResult> rest(results.begin() + static_cast<long>(first.size()),
                                    results.end());
        results.resize(first.size());
        return {results, rest};
    }

    // Each list of words run as text, then with --json first as a document,
    // all in one batch where the emulator allows it: the text runs' results,
    // then the documents'.
    std::pair<std::vector<RunResult>, std::vector<RunResult>> run_text_and_json(
        const std::vector<std::vector<std::string>>& runs) {
        std::vector<std::vector<std::string>> json_runs = runs;
        for (std::vector<std::string>& words : json_runs) words.insert(words.begin(), "--json");
        return run_both(runs, json_runs);
    }

    // A module and the words lmreport runs over it with.
    struct ModuleCase {
        fixture::Bytes bytes;
        std::vector<std::string> words = {"M", "d", "s"};
    };

    // Writes each case's module as M.LM in a folder of its own, C<n> in the
    // test's folder, and runs there with its words: what run_module does for
    // each, all at once where the emulator allows it.
    std::vector<RunResult> run_modules(const std::vector<ModuleCase>& cases) {
        std::vector<std::vector<std::string>> runs;
        std::vector<std::string> folders;
        for (size_t n = 0; n < cases.size(); n++) {
            std::string folder = "C" + std::to_string(n);
            std::filesystem::create_directory(dir + "/" + folder);
            put(folder + "/M.LM", cases[n].bytes);
            runs.push_back(cases[n].words);
            folders.push_back(folder);
        }
        return run_in(runs, folders);
    }

    std::string dir;
};

#endif
