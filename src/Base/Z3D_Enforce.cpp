// Line numbers for thrown texts.
#include "Base/Z3D_Enforce.h"

#include <algorithm>

namespace Zelk3D {

std::string lineToString(int n)
{
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n > 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace Zelk3D
