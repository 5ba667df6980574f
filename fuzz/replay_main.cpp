// Replays fuzz inputs through the fuzz target without libFuzzer, so that any
// compiler and any sanitizer build can run the corpus as a regression test.
// Arguments are files, or folders whose files are all replayed.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "fuzz_target.h"

namespace {

bool replay(const std::filesystem::path& path) {
    FILE* f = fopen(path.string().c_str(), "rb");
    if (f == nullptr) {
        perror(path.string().c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    fuzz_input(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& item : std::filesystem::directory_iterator(path)) {
                if (!item.is_regular_file()) continue;
                if (!replay(item.path())) return 1;
                count++;
            }
        } else {
            if (!replay(path)) return 1;
            count++;
        }
    }
    printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
