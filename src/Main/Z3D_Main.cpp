// The program's entry point. For now it reads the configuration, logs it and exits; the
// engine's life cycle and the demo follow.
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"

int main()
{
    try {
        Zelk3D::logMessage("Zelk3D starting");
        Zelk3D::Config config;
        config.load("config.xml");
        Zelk3D::logMessage("Configured display mode " + config.displayMode.toString() +
                           (config.Windowed ? ", windowed" : ", full screen"));
        Zelk3D::logMessage("Zelk3D finished");
    } catch (Zelk3D::ExceptionBase& e) {
        e.show();
        return 1;
    }
    return 0;
}
