// The program's entry point. For now it writes the log and exits; the engine's life cycle
// and the demo follow.
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"

int main()
{
    try {
        Zelk3D::logMessage("Zelk3D starting");
        Zelk3D::logMessage("Zelk3D finished");
    } catch (Zelk3D::ExceptionBase& e) {
        e.show();
        return 1;
    }
    return 0;
}
