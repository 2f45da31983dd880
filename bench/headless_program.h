#pragma once

// The real program, started as main() starts it but without a window: a loaded font and a
// headless back end attached to the engine, then GameInit(). It runs in a temporary working
// directory, so that its console copy goes there; the directory is removed at the end.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_options.h"
#include "app/callbacks.h"
#include "engine/gamex.h"
#include "engine/platform/headless_platform.h"
#include "engine/text/font.h"

class HeadlessProgram {
public:
    // `portName` is what the program opens as its sensor port at start-up.
    explicit HeadlessProgram(const std::string& portName) {
        char pattern[] = "/tmp/tarvane-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "cannot make a temporary working directory";
            return;
        }
        workDir = pattern;
        if (chdir(pattern) != 0) {
            error = "cannot enter " + workDir;
            return;
        }
        if (!font.Load(error)) return;
        appOptions.portName = portName;
        GameX.Attach(&platform, &font);
        GameX.Draw().SetAccepting(false);
        GameInit();
        if (!GameX.IsInitialized()) error = GameX.InitializeError();
    }
    ~HeadlessProgram() {
        if (workDir.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(workDir, ignored);
    }
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // Empty when the program started.
    const std::string& Error() const { return error; }

    // One frame as the main loop draws it: only where it changed since the last.
    static void DrawFrame() {
        GameX.Draw().SetAccepting(true);
        GameX.DrawFrame(GameDraw);
        GameX.Draw().SetAccepting(false);
    }

private:
    std::string workDir;
    std::string error;
    Font font;
    HeadlessPlatform platform;
};
