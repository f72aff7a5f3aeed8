#pragma once
#include <string>
#include <string_view>

#include "platform/draw2d.h"

namespace plat {

// TrueType text through FreeType. Faces are found by family name with fontconfig; a family the
// system does not have (such as "Tahoma") falls back to DejaVu Sans Condensed, else DejaVu Sans.

// The font file for a family; empty when not even the fallback exists.
std::string ResolveFontFile(const std::string& family);

// Renders Windows-1252 text at a point size (96 dots per inch) as a coverage mask placed relative
// to the pen: x at the text's start, y at the top of the text box (the face's ascender above the
// baseline). False when no face can be had; an empty text gives an empty mask and true.
// advance, when given, receives the pen's movement in pixels.
bool RenderTrueType(const std::string& family, int points, std::string_view cp1252, Coverage& out,
                    int* advance = nullptr);

// The Unicode code point of a Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char c);
// The Windows-1252 byte of a code point; -1 where the code page has none.
int UnicodeToCp1252(char32_t c);

} // namespace plat
