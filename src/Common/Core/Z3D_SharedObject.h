// Root of every heap object the engine shares through SharedPtr. The counter frees an object
// through release(), so a class can do more than delete itself when its last owner goes.
#pragma once

namespace Zelk3D {

class SharedObject
{
public:
    SharedObject() = default;
    SharedObject(const SharedObject&) {}
    SharedObject& operator=(const SharedObject&) { return *this; }
    virtual ~SharedObject() {}

    virtual void release() { delete this; }
};

}  // namespace Zelk3D
