// Reference counting shared by the device's objects: whoever is handed one owns a reference and
// gives it back with release(); the object goes when the last reference does.
#pragma once

#include <cstdint>

namespace Zelk3D::Platform {

class RefCounted
{
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    std::uint32_t addRef() { return ++m_refs; }
    // Returns the references left; deletes the object at 0.
    std::uint32_t release()
    {
        const std::uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    std::uint32_t refCount() const { return m_refs; }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::uint32_t m_refs = 1;
};

// Releases an object if there is one, and forgets it.
template <class T>
void safeRelease(T*& object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

}  // namespace Zelk3D::Platform
