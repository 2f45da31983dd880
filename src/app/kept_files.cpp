/*
 * Names the program's own working files and checks an output path against a list of files to keep,
 * giving a message on the first match.
 */
#include "app/kept_files.h"

#include "app/path_text.h"
#include "engine/files/file_facts.h"
#include "recording/recording.h"

std::vector<KeptFile> WorkingFiles() {
    return {{kConsoleLogName, std::string("the program's own ") + kConsoleLogName},
            {kWorkingLogName, std::string("the program's own ") + kWorkingLogName}};
}

std::string RefusalToReplace(const std::string& option, const std::string& path, const std::vector<KeptFile>& kept) {
    for (const KeptFile& file : kept) {
        // An option that was not given arrives as an empty path and is passed over.
        if (!file.path.empty() && SameFile(path, file.path)) {
            return PathMessage(option + " ", path, " is " + file.what + "; it was left as it is");
        }
    }
    return {};
}
