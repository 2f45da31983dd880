#pragma once

#include <string>
#include <vector>

#include "engine/platform/platform.h"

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
    // Shows `text` as an error in the desktop's message box and waits until it is closed;
    // false when no dialog program could show it.
    bool Tell(const std::string& text) const;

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

// Whether the program was started from a desktop's menu: a display to show things on, and a
// standard error that is no terminal, so that nobody reads it.
bool StartedFromTheDesktop();

// The arguments (without the program itself) that make zenity or kdialog show an error.
std::vector<std::string> MessageArguments(const std::string& program, const std::string& text);

// The arguments (without the program itself) that make zenity or kdialog ask for a path: the
// title, recordings ("*.txt") or all files, starting in the working folder on `currentName`.
std::vector<std::string> DialogArguments(const std::string& program, DialogKind kind,
                                         const std::string& currentName);
