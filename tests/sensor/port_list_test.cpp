// The port list as --list-ports prints it and as --port auto chooses from it, on fixed lists.
#include "sensor/port_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sensor/port_trouble.h"
#include "support/process.h"

namespace {

// The other fields keep their defaults, and such a port is listed by its bare path.
PortInfo Native(const std::string& path) {
    PortInfo port;
    port.path = path;
    return port;
}

// An empty string stands for something the adapter does not report.
PortInfo Adapter(const std::string& path, const std::string& maker, const std::string& product,
                 const std::string& serialNumber, const std::string& stableName = "") {
    PortInfo port = Native(path);
    port.usb = true;
    port.maker = maker;
    port.product = product;
    port.serialNumber = serialNumber;
    port.stableName = stableName;
    return port;
}

// Missing details must vanish together with their commas: with only a product the brackets hold
// just that, and with nothing at all they shrink to "(USB)".
TEST(PortList, OneLineAPortWithItsStableNameAndWhatTheAdapterSays) {
    const std::vector<PortInfo> ports = {
        Native("/dev/ttyS4"),
        Adapter("/dev/ttyUSB0", "FTDI", "FT232R USB UART", "A50285BI",
                "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
        Adapter("/dev/ttyUSB1", "", "CP2102 USB to UART", ""),
        Adapter("/dev/ttyACM0", "", "", "")};
    const std::vector<std::string> expected = {
        "/dev/ttyS4",
        "/dev/ttyUSB0 /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (USB: FTDI, FT232R USB "
        "UART, serial number A50285BI)",
        "/dev/ttyUSB1 (USB: CP2102 USB to UART)", "/dev/ttyACM0 (USB)"};
    EXPECT_EQ(PortListLines(ports), expected);
    // An empty list still gives one line, so the user sees an answer and not blank output.
    EXPECT_EQ(PortListLines({}), std::vector<std::string>{"No serial ports found."});
}

struct AutoCase {
    const char* name;
    std::vector<PortInfo> ports;
    AutoPortChoice expected;
};

class AutoPort : public testing::TestWithParam<AutoCase> {};

// In each case exactly one of path and problem is filled, and both are compared, so a choice that
// also complains fails.
TEST_P(AutoPort, TakesTheOneUsbAdapterOrSaysWhyNot) {
    const AutoPortChoice choice = ChooseAutoPort(GetParam().ports);
    EXPECT_EQ(choice.path, GetParam().expected.path);
    EXPECT_EQ(choice.problem, GetParam().expected.problem);
}

// The leading space matters, since this text is joined directly to the sentence before it.
const std::string kChooseAPort = " Name one with --port NAME; --list-ports describes them.";

// The name of each case becomes part of the test's name, so GoogleTest needs it unique and made of
// letters, digits and underscores. Native ports are listed only when no adapter is found; with
// several adapters the message counts and names those alone.
INSTANTIATE_TEST_SUITE_P(
    Lists, AutoPort,
    testing::Values(
        AutoCase{"NoPorts", {}, {"", "auto: no USB serial adapter found." + kChooseAPort + " Serial ports here: none."}},
        AutoCase{"OnlyNativePorts",
                 {Native("/dev/ttyS0"), Native("/dev/ttyS1")},
                 {"", "auto: no USB serial adapter found." + kChooseAPort + " Serial ports here: /dev/ttyS0, /dev/ttyS1."}},
        AutoCase{"OneAdapter", {Native("/dev/ttyS0"), Adapter("/dev/ttyUSB3", "FTDI", "", "")}, {"/dev/ttyUSB3", ""}},
        AutoCase{"SeveralAdapters",
                 {Adapter("/dev/ttyACM0", "", "", ""), Native("/dev/ttyS0"), Adapter("/dev/ttyUSB0", "", "", "")},
                 {"", "auto: 2 USB serial adapters found: /dev/ttyACM0, /dev/ttyUSB0." + kChooseAPort}}),
    [](const testing::TestParamInfo<AutoCase>& param) { return std::string(param.param.name); });

TEST(StableNames, ResolveEachLinkToItsDevice) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("by-id"));
    WriteWholeFile(dir.File("ttyUSB0"), "");
    // A relative link is resolved from the folder it lies in, here by-id, and not from the working
    // directory.
    std::filesystem::create_symlink("../ttyUSB0", dir.File("by-id/usb-Maker_Adapter-if00"));
    // This link leads nowhere, as for a device that is gone, and must be left out of the result.
    std::filesystem::create_symlink(dir.File("gone"), dir.File("by-id/usb-Unplugged-if00"));
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // in full too.
    const std::string device = std::filesystem::canonical(dir.File("ttyUSB0")).string();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {device, dir.File("by-id/usb-Maker_Adapter-if00")}};
    EXPECT_EQ(StableNames(dir.File("by-id")), expected);
    EXPECT_TRUE(StableNames(dir.File("no-such-folder")).empty());
}

}  // namespace
