#pragma once

namespace plat {

// The keyboard as Windows virtual-key codes, which the bindings, keyboard.dat and the key-name
// table are indexed by. Letters and digits come from the SDL keycode, so they follow the key caps
// of the active layout; every other key comes from its scancode (its position), with the punctuation
// keys given the Nordic assignment the key names were written for.

// The virtual-key code of an SDL key, or -1 when the key has none (it is then dropped).
int VirtualKeyFromSdl(int scancode, int keycode);

// An SDL scancode and keycode that map to vk (for injected test input); false when none does.
bool SdlKeyForVirtualKey(int vk, int& scancode, int& keycode);

} // namespace plat
