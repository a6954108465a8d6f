// Input device bases: the counts, and the keyboard's preconditions.
#include "Base/Z3D_InputDevices.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

// The counts are stored unchecked and the device starts inactive. Only the keyboard adds checks.
InputDeviceBase::InputDeviceBase(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs)
    : m_numButtons(numButtons), m_numAxes(numAxes), m_numPOVs(numPOVs)
{
}

KeyboardDeviceBase::KeyboardDeviceBase(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs)
    : InputDeviceBase(numButtons, numAxes, numPOVs)
{
    // The checks run after the base is built. A failure throws GeneralException with this line as
    // its code. For example, numAxes 2 fails the second check.
    Z3D_ENFORCE(numButtons > 0, "A keyboard has at least one button");
    Z3D_ENFORCE(numAxes == 0, "A keyboard has no axes");
}

}  // namespace Zelk3D
