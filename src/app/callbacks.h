#pragma once

// The three calls the engine makes into the system.
void GameInit();
void GameRun();
void GameDraw();
