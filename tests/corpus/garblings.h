// Every way of garbling Thai that the repair undoes, by name, for the tests
// that garble real text each way and put it back.
#pragma once

#include <string>
#include <string_view>

#include "garble.h"
#include "repair.h"

struct Garbling {
    const char* name;
    RepairKind kind;
    std::string (*garble)(std::string_view);
    bool throughCp874;  // the text went through code page 874: what it lacks is '?'
    bool lossy;         // characters are lost (kind 6): some may stay U+FFFD
    // For a lossy garbling, the same without the loss: a character was lost
    // where the two differ.
    std::string (*intact)(std::string_view) = nullptr;
};

inline const Garbling kGarblings[] = {
    {"cp874 as windows-1252", kRepairCp874AsLatin1,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1252); }, true, false},
    {"cp874 as latin-1", kRepairCp874AsLatin1,
     [](std::string_view s) { return GarbleCp874Through(s, kPageLatin1); }, true, false},
    {"cp874 as windows-1250", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1250); }, true, false},
    {"cp874 as iso-8859-2", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageIso8859_2); }, true, false},
    {"cp874 as windows-1251", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1251); }, true, false},
    {"cp874 as windows-1257", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1257); }, true, false},
    {"cp874 as windows-1253", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1253); }, true, false},
    {"cp874 as windows-1254", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1254); }, true, false},
    {"cp874 as windows-1257, U+FFFD", kRepairCp874AsOtherPage,
     [](std::string_view s) { return GarbleCp874ThroughLossy(s, kPageWindows1257); }, true, true,
     [](std::string_view s) { return GarbleCp874Through(s, kPageWindows1257); }},
    {"utf-8 as cp874", kRepairUtf8AsCp874,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows874); }, false, false},
    {"utf-8 as windows-1252", kRepairUtf8AsLatin1,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows1252); }, false, false},
    {"utf-8 as latin-1", kRepairUtf8AsLatin1,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageLatin1); }, false, false},
    {"utf-8 as windows-1252 twice", kRepairUtf8AsLatin1Twice,
     [](std::string_view s) { return GarbleUtf8Through(GarbleUtf8Through(s, kPageWindows1252), kPageWindows1252); },
     false, false},
    {"utf-8 as cp874, U+FFFD", kRepairUtf8AsCp874Lossy,
     [](std::string_view s) { return GarbleUtf8ThroughCp874Lossy(s, true); }, false, true,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows874); }},
    {"utf-8 as cp874, dropped", kRepairUtf8AsCp874Lossy,
     [](std::string_view s) { return GarbleUtf8ThroughCp874Lossy(s, false); }, false, true,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows874); }},
    {"utf-8 as windows-1252, U+FFFD", kRepairUtf8AsLatin1Lossy,
     [](std::string_view s) { return GarbleUtf8ThroughWindows1252Lossy(s, true); }, false, true,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows1252); }},
    {"utf-8 as windows-1252, dropped", kRepairUtf8AsLatin1Lossy,
     [](std::string_view s) { return GarbleUtf8ThroughWindows1252Lossy(s, false); }, false, true,
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows1252); }},
};

// The garbling of that name (the first one when no name matches).
inline const Garbling& GarblingNamed(std::string_view name) {
    for (const Garbling& g : kGarblings) {
        if (name == g.name) return g;
    }
    return kGarblings[0];
}
