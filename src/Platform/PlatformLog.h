// Where the stand-ins report the choices they make (a fallback driver, a GL error): the engine
// routes these lines into its log; until it does they go to standard error.
#pragma once

#include <functional>
#include <string>

namespace Zelk3D::Platform {

using PlatformLogCallback = std::function<void(const std::string& line)>;

// Replaces the receiver of platform lines; an empty callback restores standard error.
void setPlatformLog(PlatformLogCallback callback);

// Hands one line to the receiver.
void platformLog(const std::string& line);

}  // namespace Zelk3D::Platform
