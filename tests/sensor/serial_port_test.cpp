/*
 * Runs SerialPort against a pseudo-terminal, whose master side plays the device, and checks the
 * line settings, what reads deliver, who may hold the port and how failures are reported. Tests
 * without the fixture cover names and files that cannot serve as ports, and reads before any open.
 * A read does not wait for data, so tests that send bytes first wait until they have arrived.
 * Errors are compared as the decimal text of errno.
 */
#include "sensor/serial_port.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace {

// The preset text shows up in the comparison if nothing is written. Twelve characters hold the
// longest 32-bit number, -2147483648, and its terminator.
std::string ErrorText(const SerialPort& port) {
    char text[12] = "unset";
    EXPECT_EQ(port.LastErrorText(text), 0);
    return text;
}

// Reads until `count` bytes have come or a read brings nothing.
std::vector<std::uint8_t> ReadAvailable(SerialPort& port, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[256];
    std::uint32_t n = 0;
    // One read brings at most 255 bytes, so 256 take two rounds: 255, then 1.
    while (bytes.size() < count && port.Read(buffer, n) == S_OK && n > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(port.Open(pty.SlavePath()), S_OK) << ErrorText(port); }

    // Declared before the port, so the port is destroyed first.
    PseudoTerminal pty;
    SerialPort port;
};

TEST_F(SerialPortOnPty, SetsTheLineTo9600EightNoneOneRaw) {
    termios line{};
    // The settings belong to the terminal, not to a descriptor, so the fixture's own slave
    // descriptor shows what Open has set.
    ASSERT_EQ(tcgetattr(pty.SlaveFd(), &line), 0);
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    // With these on, the terminal would act on some bytes instead of delivering them: ISIG turns
    // 0x03 into a signal, and IXON below takes 0x13 as a request to stop output.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
                              IGNCR | ICRNL | INPCK),
              0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortOnPty, Reads255AtMostThenTheRest) {
    pty.Send(std::vector<std::uint8_t>(300, 0x5A));
    // Without this wait the first read could find fewer than 255 bytes. With all 300 there, the
    // second is left with 300 - 255 = 45.
    ASSERT_TRUE(pty.AwaitWaiting(300));
    std::uint8_t buffer[300];
    std::uint32_t count = 0;
    ASSERT_EQ(port.Read(buffer, count), S_OK);
    EXPECT_EQ(count, 255u);
    ASSERT_EQ(port.Read(buffer, count), S_OK);
    EXPECT_EQ(count, 45u);
}

TEST_F(SerialPortOnPty, DeliversEveryByteValueUnchanged) {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);  // includes 0x00, 0x11, 0x13, CR, LF, ^C, ^Z, DEL
    pty.Send(all);
    ASSERT_TRUE(pty.AwaitWaiting(all.size()));
    EXPECT_EQ(ReadAvailable(port, all.size()), all);
}

TEST_F(SerialPortOnPty, ReturnsAtOnceWhenNothingIsWaiting) {
    std::uint8_t buffer[256];
    // A value no read here would give, so a count left untouched is noticed.
    std::uint32_t count = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(SerialPortOnPty, ASecondOpenOfAHeldPortFails) {
    SerialPort other;
    EXPECT_EQ(other.Open(pty.SlavePath()), E_FAIL);
    EXPECT_FALSE(other.IsOpen());
    const std::string text = ErrorText(other);
    EXPECT_TRUE(text == "11" || text == "16") << text;  // locked (EWOULDBLOCK) or busy (EBUSY)
    // The same object that was just refused tries again, so a failed open must leave it usable.
    port.Close();
    EXPECT_EQ(other.Open(pty.SlavePath()), S_OK) << "closing must release the port";
}

TEST_F(SerialPortOnPty, FailsReadsOnceTheOtherSideIsGone) {
    pty.CloseMaster();
    std::uint8_t buffer[256];
    // Repeated because the failure has to last: each read must report EIO (5) again, set the count
    // to 0 and return promptly.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::uint32_t count = 99;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(port.Read(buffer, count), E_FAIL);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(ErrorText(port), "5");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
}

TEST_F(SerialPortOnPty, OpeningAgainReplacesTheHandle) {
    // No Close comes first. Open has to let go of the old handle itself, or it would be refused as
    // a second open of a held port.
    EXPECT_EQ(port.Open(pty.SlavePath()), S_OK) << ErrorText(port);
    pty.Send({0x42});
    ASSERT_TRUE(pty.AwaitWaiting(1));
    EXPECT_EQ(ReadAvailable(port, 1), std::vector<std::uint8_t>{0x42});
}

TEST(SerialPort, ANameThatDoesNotExistFailsWithENOENT) {
    SerialPort port;
    EXPECT_EQ(port.Open("/dev/tarvane-no-such-port"), E_FAIL);
    EXPECT_FALSE(port.IsOpen());
    close(-1);  // errno changes; the port keeps the code of its own failure
    EXPECT_EQ(ErrorText(port), "2");
}

TEST(SerialPort, AFileThatIsNoTerminalIsNotKeptOpen) {
    TempDir dir;
    WriteWholeFile(dir.File("not-a-port"), "123");
    SerialPort port;
    EXPECT_EQ(port.Open(dir.File("not-a-port")), E_FAIL);
    EXPECT_EQ(ErrorText(port), "25");  // ENOTTY
    EXPECT_FALSE(port.IsOpen());
}

// The error has to be EBADF (9) although no open ever failed and left a code behind.
TEST(SerialPort, ANeverOpenedPortFailsEveryReadWithEBADF) {
    SerialPort port;
    std::uint8_t buffer[256];
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint32_t count = 99;
        EXPECT_EQ(port.Read(buffer, count), E_FAIL);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(ErrorText(port), "9");
    }
}

// COMn becomes ttyS(n-1) in either case of letters, so com3 gives ttyS2. Names without a plain
// number from 1 up, or with one too large, come back unchanged.
TEST(SerialPort, MapsComNamesToSerialDevices) {
    const std::pair<const char*, const char*> names[] = {
        {"COM1", "/dev/ttyS0"},     {"COM10", "/dev/ttyS9"},   {"com3", "/dev/ttyS2"},
        {"COM0", "COM0"},           {"COM", "COM"},            {"COMx", "COMx"},
        {"COM1x", "COM1x"},         {"COM-1", "COM-1"},        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM99999999999", "COM99999999999"},
    };
    for (const auto& [name, path] : names) EXPECT_EQ(SerialPort::DevicePath(name), path) << name;
}

}  // namespace
