// Construction of the Direct3D 9 engine.
#include "DX9/Z3D_EngineDX9.h"

namespace Zelk3D::DX9 {

Engine::Engine(const char* name) : EngineBase(name, 1) {}

}  // namespace Zelk3D::DX9
