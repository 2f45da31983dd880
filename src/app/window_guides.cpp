/*
 * Routes a tick's guide keys, the port chooser first, so F1 waits while it takes them, and draws
 * the chooser over the other guides.
 */
#include "app/window_guides.h"

#include "app/port_choice.h"
#include "engine/gamex.h"
#include "ui/key_help.h"
#include "ui/simulated_tag.h"

namespace {
bool keyHelpShown = false;
}  // namespace

bool AnswerGuideKeys() {
    if (AnswerPortChooser()) return true;
    if (GameX.KeyPressed(KeyCode::F1)) keyHelpShown = !keyHelpShown;
    return false;
}

void DrawGuides(Renderer& draw) {
    if (PortIsSimulated()) DrawSimulatedTag(draw);
    if (keyHelpShown) DrawKeyHelp(draw);
    DrawPortChooser(draw);
}
