#pragma once

// The calls the engine makes into the system.
void GameInit();
void GameRun();
void GameDraw();
// Whether a tick without input would change nothing the window shows or the program does.
bool GameStill();
