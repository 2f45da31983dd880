/*
 * Works through one open handle whose position its methods share and move.
 */
#include "recording/take_reader.h"

#include <cerrno>
#include <cstring>

#include "engine/files/file_beside.h"

bool TakeReader::Open(const std::string& name) {
    file.reset(std::fopen(name.c_str(), "rb"));
    return file != nullptr;
}

bool TakeReader::HoldsData() {
    return file && std::fseek(file.get(), 0, SEEK_END) == 0 && std::ftell(file.get()) > 0;
}

bool TakeReader::CopyInto(const std::string& target, std::string& reason) {
    if (!file) {
        reason = std::strerror(EBADF);
        return false;
    }
    // HoldsData leaves the position at the end of the file, so it goes back to the first byte.
    std::rewind(file.get());
    return CopyIntoPlace(file.get(), target, reason);
}
