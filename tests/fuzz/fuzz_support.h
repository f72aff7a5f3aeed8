#pragma once
// Shared by the fuzz harnesses: a private folder for the files a loader reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kvfuzz {

// A folder of this process's own, ending in '/', in memory where the system has one.
inline const std::string& Folder() {
    // Never destroyed: the clean-up at exit still reads it.
    static const std::string& folder = *new std::string([] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string f = base + "/korvanth-fuzz-" + std::to_string(getpid()) + "/";
        std::error_code error;
        std::filesystem::create_directories(f, error);
        if (error) std::abort();
        return f;
    }());
    // Gone with a run that ends normally; a crash keeps it beside the input that caused it.
    static const int removed = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    (void)removed;
    return folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

} // namespace kvfuzz
