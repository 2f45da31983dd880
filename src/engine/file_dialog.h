#pragma once

#include <string>
#include <vector>

#include "engine/platform.h"

// The desktop's own file chooser, run as a separate program: zenity (GNOME) or kdialog (KDE),
// whichever is installed. It is started without a shell and waited for, so the dialog is modal.
class FileDialogRunner {
public:
    // `searchPath`: the directories to look for the programs in, separated by ':' like PATH.
    // `desktop`: like XDG_CURRENT_DESKTOP; on KDE kdialog is tried first.
    FileDialogRunner(std::string searchPath, std::string desktop);
    // From the environment of the process.
    static FileDialogRunner FromEnvironment();

    DialogAnswer Ask(DialogKind kind, const std::string& currentName) const;

private:
    struct Program {
        std::string name;
        std::string path;  // empty when not installed
    };
    Program FindProgram() const;

    std::string searchPath;
    std::string desktop;
};

// The first executable file named `name` in the ':'-separated `searchPath`; empty if none.
std::string FindExecutable(const std::string& name, const std::string& searchPath);

// The arguments (without the program itself) that make zenity or kdialog ask for a path.
std::vector<std::string> DialogArguments(const std::string& program, DialogKind kind,
                                         const std::string& currentName);
