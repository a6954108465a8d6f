// Located run-time failures whose message carries the offending values, for the checks that
// guard geometry against damaged or oversized input. Internal to the geometry sources.
#pragma once

#include "Base/Z3D_Enforce.h"

#include <string>

// "Exception '<message>' occurred in file '<file>' line:<n>", code -1, as Z3D_THROW, with a
// message built at run time.
#define Z3D_GEOMETRY_FAIL(message)                                                                       \
    ::Zelk3D::throwException<::Zelk3D::GeneralException>(                                                \
        "Exception '" + std::string(message) + "' occurred in file '" __FILE__ "'", __LINE__)
