#pragma once
// The sound of a message box, chosen by its icon as the system's message beep is: the
// desktop's sound theme names one for each icon ("dialog-error", "dialog-warning", ...),
// played through libcanberra. A box without an icon, or a sound that cannot be played
// (no sound device, no theme), rings the display's bell.
#include <functional>

void MessageBeep(unsigned iconFlags);

// The sound theme's name for the sound of an icon (MB_ICON* bits); empty for the bell.
const char* MessageSoundName(unsigned iconFlags);

// Tests hear the beeps here (the icon bits of each); null puts the sounds back.
// Returns the handler it replaced.
using BeepHandler = std::function<void(unsigned iconFlags)>;
BeepHandler SetBeepHandler(BeepHandler handler);
