// Number and time formatting for the editor.
#include "Game/Z3D_EditorFormat.h"

#include <cmath>
#include <cstdio>

namespace Zelk3D::Game {

// Example: 7 with a minimum of 2 gives "07". Longer numbers are never cut short.
std::string toPaddedString(int value, int minimumDigits)
{
    std::string digits = std::to_string(value);
    if (int(digits.size()) < minimumDigits) {
        digits.insert(0, std::size_t(minimumDigits) - digits.size(), '0');
    }
    return digits;
}

std::string formatFloat(float value, int decimals)
{
    char text[64];
    // A negative decimal count prints as zero decimals.
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, double(value));
    return text;
}

std::string formatMinutesSeconds(float seconds)
{
    // Fractions are dropped toward zero: 65.9 s is 65 whole seconds, giving "1:05".
    const int whole = static_cast<int>(seconds);
    return toPaddedString(whole / 60, 1) + ":" + toPaddedString(whole % 60, 2);
}

std::string formatTime(float seconds)
{
    // Only the fractional hundredths are kept. 75.25 gives 7525 modulo 100, which is 25.
    const int hundredths = static_cast<int>(std::fmod(seconds * 100.0f, 100.0f));
    return formatMinutesSeconds(seconds) + ":" + toPaddedString(hundredths, 2);
}

}  // namespace Zelk3D::Game
