#pragma once
#include <string>
#include <vector>

#include "art/fonts.h"

namespace ab {

// The game's fixed texts with the font that draws them and the width their widget gives them.
struct FixedText {
    std::string Text;
    int Font;
    int MaxWidth; // the text must measure at most this
};
const std::vector<FixedText>& FixedTexts();

// Width in a font's metrics, as the game measures it.
int MeasureText(const FontMetrics& m, const std::string& text);

// One line per text that does not fit; empty when all fit.
std::vector<std::string> TextFitProblems(const std::vector<FontMetrics>& fonts);

} // namespace ab
