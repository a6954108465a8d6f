// The end of the show: the effect manager throws it once the music passes the timeline's end.
// It is a GeneralException, so every handler of those still catches it, and a class of its own,
// so the program's entry point can tell the show's end from a failure.
#pragma once

#include "Base/Z3D_Exceptions.h"

#include <string>

namespace Zelk3D {

class Finish : public GeneralException
{
public:
    // Code -1, as every located run-time failure.
    explicit Finish(const std::string& message) : GeneralException(message, -1) {}
};

}  // namespace Zelk3D
