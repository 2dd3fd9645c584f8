// The keys of the layouts: text typed with the other keyboard layout on, put
// back key by key, between the US character of a key and the character a Thai
// layout gives on the same key in the same shift state, both ways. The Thai
// layouts are Kedmanee (the table the window's key filter uses) and Pattachote.
// Platform-free.
//
// Kedmanee is one to one over its keys: the 93 US characters from '!' to '}'
// and 93 Thai-layout characters (83 Thai, 10 ASCII signs). Pattachote has 94
// keys, '!' to '~', and 93 characters (81 Thai, 12 ASCII signs): '_' is on two
// keys, '`' and '&', and goes back to '`', the one without shift. Everything
// else (space, control codes, what a layout has no key for, other scripts,
// either half of a surrogate pair) passes through unchanged.
#pragma once

#include <cstddef>

enum KeyLayout { kKedmanee, kPattachote };

// The Thai layout's character on the key that types US character `c`, or `c`
// itself when no key of the layout types it.
char16_t UsKeyToThai(char16_t c, KeyLayout layout = kKedmanee);

// The US character of the key that gives the Thai layout's character `c`, or
// `c` itself when no key gives it.
char16_t ThaiKeyToUs(char16_t c, KeyLayout layout = kKedmanee);

// Whether some key of the layout types `c` under US; whether some key gives
// `c` under the Thai layout.
bool IsUsKeyChar(char16_t c, KeyLayout layout = kKedmanee);
bool IsThaiKeyChar(char16_t c, KeyLayout layout = kKedmanee);

// Text typed under US that was meant for the Thai layout, and the reverse: one
// unit out for each unit in. `out` may be `text`.
void UsKeysToThai(const char16_t* text, size_t count, char16_t* out, KeyLayout layout = kKedmanee);
void ThaiKeysToUs(const char16_t* text, size_t count, char16_t* out, KeyLayout layout = kKedmanee);
