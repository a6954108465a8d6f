// The timer factory: the platform's timer.
#include "Base/Z3D_TimerBase.h"

#include "Win32/Z3D_Timer.h"

namespace Zelk3D {

TimerBase* TimerBase::create()
{
    return new Win32::Timer();
}

}  // namespace Zelk3D
