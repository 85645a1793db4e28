#pragma once

// Hands the History window its player: the History player window, wrapped in the face
// the History window asks for. Installed once at start-up, on the UI thread.
void installHistoryPlayer();
