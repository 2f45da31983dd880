#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_check.h"

// One file per process and name, in memory where the system offers it, removed when the
// fuzzer ends; each input is written to it afresh.
class TempFile {
public:
    explicit TempFile(const std::string& name) {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code error;
        const bool inMemory = std::filesystem::is_directory(shm, error);
        const std::filesystem::path folder =
            inMemory ? shm : std::filesystem::temp_directory_path();
        path = (folder / (name + "-" + std::to_string(getpid()))).string();
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        FuzzCheck(file != nullptr, "the temporary file can be created");
        const bool written = std::fwrite(data, 1, size, file) == size;
        FuzzCheck(std::fclose(file) == 0 && written, "the temporary file is written");
    }

    std::string path;
};
