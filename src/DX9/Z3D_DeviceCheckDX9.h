// Internal to the DX9 back end: checks on device results that keep the engine's enforcement
// texts, and run-time failures whose text carries the values that caused them.
#pragma once

#include "Base/Z3D_Enforce.h"

#include <string>

// Checks a device result; the text names the checked call as the engine has always logged it.
#define Z3D_ENFORCE_DEVICE(call, callText, msg)                                                      \
    ::Zelk3D::enforce((call), "Enforcement '" callText "' failed with message '" msg "' in file '" __FILE__ \
                      "'", __LINE__)

// Z3D_THROW with a message built at run time.
#define Z3D_THROW_TEXT(ExceptionType, message) \
    ::Zelk3D::throwException<ExceptionType>("Exception '" + std::string(message) + "' occurred in file '" __FILE__ "'", __LINE__)
