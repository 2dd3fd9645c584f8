// Real text for the repair's tests: the translations in the message catalogues
// that Debian's packages install (/usr/share/locale/LANG/LC_MESSAGES/*.mo),
// read with the shared .mo reader (tests/corpus/mo_catalog.h), split into lines.
#pragma once

#include <string>
#include <vector>

// The distinct non-empty lines of every catalogue of `language` (for example
// "th"), sorted; with `nonAsciiOnly`, only lines with a character beyond ASCII.
std::vector<std::string> CatalogueLines(const std::string& language, bool nonAsciiOnly);

// The lines of CatalogueLines("th") that hold Thai and nothing code page 874
// lacks: the text that every kind of garbling can carry.
std::vector<std::string> ThaiCorpus();

// Whether `line` is one of a fixed quarter of the lines, chosen by its FNV-1a
// hash (a multiple of 4): a sample held back from what is measured on the rest,
// the same whatever the order.
bool IsHeldOutLine(const std::string& line);

// The languages with catalogues under /usr/share/locale (the names of their
// folders: "fr", "pt_BR", "sr@latin"...), sorted.
std::vector<std::string> CatalogueLanguages();
