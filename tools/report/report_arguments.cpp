/*
 * Turns the command line into a ReportArguments, stopping at the first thing it cannot take and
 * putting the reason in words. The loop sorts options from recording names; what must be present
 * is checked only afterwards, so options and names may come in any order. The page format is not
 * an option of its own but follows from the output's extension.
 */
#include "report_arguments.h"

#include <algorithm>
#include <cctype>

namespace {

bool FormatOf(const std::string& path, PageFormat& format) {
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "out.d/report" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    // The lower-case copy lets "Report.PDF" pass; tolower needs an unsigned char, as a negative
    // char would be undefined behaviour.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "pdf") {
        format = PageFormat::Pdf;
    } else if (extension == "svg") {
        format = PageFormat::Svg;
    } else if (extension == "png") {
        format = PageFormat::Png;
    } else {
        return false;
    }
    return true;
}

// The value after an option, which must be there and must not be empty.
bool TakeValue(int argc, char** argv, int& i, std::string& value, std::string& reason) {
    const std::string option = argv[i];
    // Only absence and emptiness are refused, so a value beginning with a dash is taken as a file
    // name.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        reason = option + " needs a file name";
        return false;
    }
    // Moves the caller's index too, so that its loop does not read the value again as a recording.
    value = argv[++i];
    return true;
}

}  // namespace

bool ParseReportArguments(int argc, char** argv, ReportArguments& arguments, std::string& reason) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" || argument == "--output") {
            if (!TakeValue(argc, argv, i, arguments.output, reason)) return false;
        } else if (argument == "--summary") {
            // A repeated option overwrites the earlier value.
            if (!TakeValue(argc, argv, i, arguments.summary, reason)) return false;
        } else if (argument.size() > 1 && argument[0] == '-') {
            reason = "unknown option " + argument;
            return false;
        } else if (argument.empty()) {
            reason = "an empty recording name";
            return false;
        } else {
            arguments.recordings.push_back(argument);
        }
    }
    if (arguments.recordings.empty()) {
        reason = "no recording named";
        return false;
    }
    if (arguments.output.empty()) {
        reason = "no report named: give -o REPORT.pdf";
        return false;
    }
    if (!FormatOf(arguments.output, arguments.format)) {
        reason = "the report's name must end in .pdf, .svg or .png: " + arguments.output;
        return false;
    }
    return true;
}
