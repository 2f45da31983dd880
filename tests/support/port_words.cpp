/*
 * Takes the expected words from ExplainOpenFailure itself, as for ENOENT.
 */
#include "support/port_words.h"

#include <cerrno>

#include "sensor/port_trouble.h"

std::string MissingPortWords(const std::string& port) {
    return ExplainOpenFailure(port, ENOENT, ListMachinePorts).commandLine;
}
