#pragma once
// Global hot keys by key-state polling. The stored key codes stay the Windows virtual-key
// numbers that the settings window writes; one table maps them to X11 key symbols. Under
// X11 the whole keyboard state is read (the key is not consumed, whichever program has the
// focus); elsewhere (Wayland, offscreen) there is no global key state and every key reads
// as up, silently.

#include <QString>
#include <functional>

namespace HotKeys {

// The X11 key symbol of a virtual-key code, or 0 when the code names no keyboard key
// (mouse buttons, unknown codes): a hot key on such a code is off.
unsigned long KeysymForVirtualKey(int vk);
bool IsMappedVirtualKey(int vk);

// The code of a stored text ("80"), or -1 when the text is no number or has no key.
int ParseVirtualKey(const QString &text);

// Key-state source. Returns whether the key of that virtual-key code is held down now.
using KeyStateReader = std::function<bool(int vk)>;

// The platform reader: X11 keymap polling when the session runs on X11, else none.
bool PlatformHasGlobalKeyState();
bool IsKeyDown(int vk);

// Tests replace the reader; an empty function restores the platform's.
void SetKeyStateReaderForTests(KeyStateReader reader);

} // namespace HotKeys
