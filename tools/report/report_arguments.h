#pragma once

#include <string>
#include <vector>

// The kind of pages the report is drawn as, chosen by the output's extension.
enum class PageFormat { Pdf, Svg, Png };

struct ReportArguments {
    std::vector<std::string> recordings;
    std::string output;
    PageFormat format = PageFormat::Pdf;
    std::string summary;  // the summary CSV, or empty for none
};

// false with the reason in words for a command line the program does not take.
bool ParseReportArguments(int argc, char** argv, ReportArguments& arguments, std::string& reason);
