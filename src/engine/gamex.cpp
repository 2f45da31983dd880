/*
 * Ties the window back end, input, renderer and camera together in one global object. Attach has
 * to come before Initialize, which fails without a back end. MarkInputChanges compares the input
 * with that of the poll before; a mark from there or from a camera change makes the next DrawFrame
 * look for changes, while an unmarked frame returns an empty list if the renderer caches.
 */
#include "engine/gamex.h"

GameEngine GameX;

// The renderer draws into `frame`, which is declared before it and so constructed first; the font
// follows in Attach.
GameEngine::GameEngine() : renderer(frame, nullptr) {}

void GameEngine::Attach(Platform* backEnd, const Font* font) {
    platform = backEnd;
    renderer.SetFont(font);
}

bool GameEngine::Initialize(const std::string& title, unsigned, int width, int height,
                            int rate) {
    initialized = false;
    initializeError.clear();
    if (rate <= 0) {
        initializeError = "The tick rate must be positive (got " + std::to_string(rate) + ").";
        return false;
    }
    ticksPerSecond = rate;
    if (platform == nullptr) {
        initializeError = "No window back end is attached to the engine.";
        return false;
    }
    initialized = platform->Open(title, width, height, initializeError);
    if (!initialized && initializeError.empty()) initializeError = "The window could not be opened.";
    return initialized;
}

const std::vector<PixelRect>& GameEngine::DrawFrame(void (*draw)()) {
    if (!changeMarked && renderer.Caching()) return nothingChanged;
    // Cleared before drawing, so that a mark set while `draw` runs still counts for the next
    // frame.
    changeMarked = false;
    if (platform != nullptr) platform->ReadyForDrawing(frame);
    return redraw.Draw(renderer, frame.width, frame.height, draw);
}

void GameEngine::MarkInputChanges() {
    if (input.StirredSince(lastPoll)) changeMarked = true;
    lastPoll = input;
}

void GameEngine::SetActiveCamera(Camera* camera) {
    activeCamera = camera;
    renderer.SetCamera(camera);
    changeMarked = true;
}

DialogAnswer GameEngine::AskPath(DialogKind kind, const std::string& currentName) {
    if (platform != nullptr) return platform->AskPath(kind, currentName);
    DialogAnswer answer;
    answer.error = "No window to show a file dialog on.";
    return answer;
}
