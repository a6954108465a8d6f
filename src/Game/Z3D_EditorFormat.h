// The text forms of numbers and times on the editor's labels and rulers.
#pragma once

#include <string>

namespace Zelk3D::Game {

// Decimal digits of the value, left-padded with "0" to the minimum count.
std::string toPaddedString(int value, int minimumDigits);
// Fixed point with that many decimals.
std::string formatFloat(float value, int decimals);
// "m:ss"; 65 s gives "1:05".
std::string formatMinutesSeconds(float seconds);
// "m:ss:hh" with hundredths; 75.25 s gives "1:15:25".
std::string formatTime(float seconds);

}  // namespace Zelk3D::Game
