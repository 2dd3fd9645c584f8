// Thai garbled on purpose, the ways the repair undoes: for the tests and the
// benchmarks, which build their garbled text from real Thai with these. The
// bytes go through glibc iconv, not through the repair's own tables, so that
// the tests check the engine against an independent reference. A byte that a
// code page leaves undefined reads as the character of the same value, the
// way Windows shows it (or as U+FFFD, or nothing, where a decoder says so).
#pragma once

#include <string>
#include <string_view>

#include "code_pages.h"

// iconv's name of `page`.
const char* IconvNameOf(GarbleCodePage page);

// What of a UTF-8 text code page 874 can carry: each character it lacks
// becomes '?', the way the garbling of kinds 1 and 2 loses it.
std::string ThroughCp874(std::string_view utf8);

// Kinds 1 and 2: the text's code page 874 bytes read as `page` (a character
// that code page 874 lacks becomes '?'). UTF-8 in and out.
std::string GarbleCp874Through(std::string_view utf8, GarbleCodePage page);

// Kind 2 where the decoder put U+FFFD for each byte `page` leaves undefined.
std::string GarbleCp874ThroughLossy(std::string_view utf8, GarbleCodePage page);

// Kinds 3 and 4: the text's UTF-8 bytes read as `page`; done twice, kind 5.
std::string GarbleUtf8Through(std::string_view utf8, GarbleCodePage page);

// Kind 6: the text's UTF-8 bytes read as code page 874 by a decoder that puts
// U+FFFD for each byte it does not know (`replace`), or drops it.
std::string GarbleUtf8ThroughCp874Lossy(std::string_view utf8, bool replace);

// Kind 7: the text's UTF-8 bytes read as Windows-1252 by a decoder that puts
// U+FFFD for each of its five undefined bytes (`replace`), or drops it.
std::string GarbleUtf8ThroughWindows1252Lossy(std::string_view utf8, bool replace);

// The UTF-8 of byte `b` read through `page`, empty where iconv finds it
// undefined.
std::string ByteThrough(GarbleCodePage page, unsigned char b);
