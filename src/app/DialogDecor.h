#pragma once

// Dialogs and message boxes, the toolkit's own included, get a title, a close box and a
// border, and no minimize or maximize box, whichever window manager decorates them; one that
// belongs to a window has no task-bar entry of its own, and a modal one is not minimized.
// Called once, after the toolkit starts.
void InstallDialogDecorations();
