#pragma once

#include <string>

#include "frame_source.h"

// Why `path` is no line to stream to, empty when it is one: only a character device (a serial
// line or a terminal) is, so that a plain file named by mistake is left as it was.
std::string RefusalOfDevice(const std::string& path);

// Where live frames go: the master side of a new pseudo-terminal, or a device opened by path.
// Writes never block: a frame that does not fit is dropped, as a real line would overrun.
class LineOutput {
public:
    enum class Sent { Delivered, Dropped, ReaderGone, Failed };

    LineOutput() = default;
    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // False with a message in error when it cannot be made or opened.
    bool OpenPty(std::string& error);
    bool OpenDevice(const std::string& path, std::string& error);

    const std::string& DevicePath() const;  // the pseudo-terminal or device a reader opens
    Sent Send(const WireFrame& frame);
    int LastError() const;  // errno of the last Failed send

private:
    Sent Write(const WireFrame& frame);

    int fd = -1;
    bool isPty = false;
    bool readerSeen = false;
    int lastError = 0;
    std::string devicePath;
};
