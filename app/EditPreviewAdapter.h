#pragma once

// Hands the main list its editing dialog and item preview player through the list's one
// edit/preview face. Each window registers its maker in installEditPreview(); a window not
// registered leaves its row button inert. Installed once at start-up, on the UI thread.
void installEditPreview();
