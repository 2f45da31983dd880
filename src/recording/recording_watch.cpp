#include "recording/recording_watch.h"

#include <fstream>

namespace {
constexpr std::size_t kHeadBytes = 4096;
}  // namespace

void RecordingWatch::Begin(const std::string& recordingPath) {
    path = recordingPath;
    known = FileFactsOf(path);
    // Only a plain file is replayed, and opening anything else (a FIFO) could block.
    head = known.regular ? ReadHead(kHeadBytes) : std::string();
}

RecordingWatch::Change RecordingWatch::Look() {
    const FileFacts now = FileFactsOf(path);
    // Gone by its name, or no plain file: the open file plays as it is.
    if (!known.regular || !now.regular) return Change::None;
    if (now.size == known.size && now.modifiedNanoseconds == known.modifiedNanoseconds && now.SameFileAs(known)) {
        return Change::None;
    }
    // Read once: its start as known is compared, and it is known from here on.
    const std::string nowHead = ReadHead(kHeadBytes);
    const bool rewritten =
        !now.SameFileAs(known) || now.size < known.size || nowHead.compare(0, head.size(), head) != 0;
    const bool grown = now.size > known.size;
    known = now;
    head = nowHead;
    if (rewritten) return Change::Rewritten;
    return grown ? Change::Grown : Change::None;
}

std::string RecordingWatch::ReadHead(std::size_t length) const {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(length, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}
