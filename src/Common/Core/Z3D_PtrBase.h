// The engine's pointers: the reference-counted SharedPtr with its casts, the non-owning WeakPtr,
// the single-owner ScopedPtr, the owned ScopedArray, and the Enumerate callback. Not thread-safe:
// counts are plain integers, used on the main thread only.
#pragma once

#include "Base/Z3D_Exceptions.h"
#include "Common/Core/Z3D_SharedObject.h"

#include <cstdint>

namespace Zelk3D {

namespace Detail {

// The count block behind shared and weak pointers. It lives while its total count is above 0.
class RefCountedBase
{
public:
    RefCountedBase(std::int32_t useCount, std::int32_t totalCount) : m_useCount(useCount), m_totalCount(totalCount) {}
    virtual ~RefCountedBase() {}

    void addRef()
    {
        ++m_useCount;
        ++m_totalCount;
    }

    // The object is released before the counter deletes itself.
    void release()
    {
        --m_useCount;
        --m_totalCount;
        if (m_useCount <= 0) {
            destroyObject();
        }
        if (m_totalCount <= 0) {
            destroySelf();
        }
    }

    void addWeak() { ++m_totalCount; }
    void releaseWeak()
    {
        if (--m_totalCount <= 0) {
            destroySelf();
        }
    }

    std::int32_t useCount() const { return m_useCount; }
    std::int32_t totalCount() const { return m_totalCount; }

    virtual void destroyObject() {}
    virtual void destroySelf() { delete this; }

private:
    std::int32_t m_useCount;
    std::int32_t m_totalCount;
};

template <class T>
class RefCounted : public RefCountedBase
{
public:
    RefCounted(T* object, std::int32_t useCount, std::int32_t totalCount)
        : RefCountedBase(useCount, totalCount), m_object(object)
    {
    }

    void destroyObject() override
    {
        if (m_object) {
            m_object->release();
        }
    }

private:
    T* m_object;
};

// The untyped half of every shared pointer; never without a counter, even when empty.
class SharedCount
{
public:
    SharedCount() : m_counter(new RefCountedBase(1, 1)) {}
    template <class T>
    explicit SharedCount(T* object) : m_counter(new RefCounted<T>(object, 1, 1))
    {
    }
    SharedCount(const SharedCount& other) : m_counter(other.m_counter) { m_counter->addRef(); }
    ~SharedCount() { m_counter->release(); }

    SharedCount& operator=(const SharedCount& other)
    {
        other.m_counter->addRef();
        m_counter->release();
        m_counter = other.m_counter;
        return *this;
    }

    // The new counter exists before the old one is released: a failed allocation changes nothing.
    template <class T>
    void reset(T* object)
    {
        RefCountedBase* fresh = new RefCounted<T>(object, 1, 1);
        m_counter->release();
        m_counter = fresh;
    }

    RefCountedBase* counter() const { return m_counter; }

private:
    RefCountedBase* m_counter;
};

struct StaticCastTag {};
struct DynamicCastTag {};

}  // namespace Detail

template <class T>
class SharedPtr
{
public:
    SharedPtr() : m_ptr(nullptr) {}
    explicit SharedPtr(T* object) : m_count(object), m_ptr(object) {}
    SharedPtr(const SharedPtr& other) = default;
    template <class U>
    SharedPtr(const SharedPtr<U>& other) : m_count(other.m_count), m_ptr(other.m_ptr)
    {
    }
    template <class U>
    SharedPtr(const SharedPtr<U>& other, Detail::StaticCastTag)
        : m_count(other.m_count), m_ptr(static_cast<T*>(other.m_ptr))
    {
    }
    template <class U>
    SharedPtr(const SharedPtr<U>& other, Detail::DynamicCastTag)
        : m_count(other.m_count), m_ptr(dynamic_cast<T*>(other.m_ptr))
    {
    }

    SharedPtr& operator=(const SharedPtr& other)
    {
        m_count = other.m_count;
        m_ptr = other.m_ptr;
        return *this;
    }
    template <class U>
    SharedPtr& operator=(const SharedPtr<U>& other)
    {
        m_count = other.m_count;
        m_ptr = other.m_ptr;
        return *this;
    }

    // Holding the object already held changes nothing.
    void reset(T* object = nullptr)
    {
        if (object != nullptr && object == m_ptr) {
            return;
        }
        m_count.reset(object);
        m_ptr = object;
    }

    T* get() const { return m_ptr; }
    T* operator->() const
    {
        if (!m_ptr) {
            throw NullPointerException("Unable to dereference pointer");
        }
        return m_ptr;
    }
    T& operator*() const { return *operator->(); }
    bool isNull() const { return m_ptr == nullptr; }
    bool isValid() const { return m_ptr != nullptr; }

    // For tests and diagnostics: the counts of the shared counter.
    std::int32_t useCount() const { return m_count.counter()->useCount(); }

private:
    template <class U>
    friend class SharedPtr;
    template <class U>
    friend class WeakPtr;

    Detail::SharedCount m_count;
    T* m_ptr;
};

template <class T, class U>
SharedPtr<T> staticPtrCast(const SharedPtr<U>& other)
{
    return SharedPtr<T>(other, Detail::StaticCastTag());
}

// A failed cast gives an empty pointer that still keeps the other's object alive.
template <class T, class U>
SharedPtr<T> dynamicPtrCast(const SharedPtr<U>& other)
{
    return SharedPtr<T>(other, Detail::DynamicCastTag());
}

// Keeps only the counter alive; the engine offers no way to reach the object through it.
template <class T>
class WeakPtr
{
public:
    WeakPtr() : m_counter(new Detail::RefCountedBase(0, 1)), m_ptr(nullptr) {}
    WeakPtr(const WeakPtr& other) : m_counter(other.m_counter), m_ptr(other.m_ptr) { m_counter->addWeak(); }
    ~WeakPtr() { m_counter->releaseWeak(); }

    WeakPtr& operator=(const WeakPtr& other) { return assign(other.m_counter, other.m_ptr); }
    WeakPtr& operator=(const SharedPtr<T>& other) { return assign(other.m_count.counter(), other.m_ptr); }

private:
    WeakPtr& assign(Detail::RefCountedBase* counter, T* ptr)
    {
        m_ptr = ptr;
        counter->addWeak();
        m_counter->releaseWeak();
        m_counter = counter;
        return *this;
    }

    Detail::RefCountedBase* m_counter;
    T* m_ptr;
};

template <class T>
class PtrBase
{
public:
    PtrBase() : m_ptr(nullptr) {}
    explicit PtrBase(T* object) : m_ptr(object) {}

    T* get() const { return m_ptr; }
    T* operator->() const
    {
        if (!m_ptr) {
            throw NullPointerException("Unable to dereference a null-pointer");
        }
        return m_ptr;
    }
    T& operator*() const { return *operator->(); }

protected:
    T* m_ptr;
};

template <class T>
class ScopedPtr : public PtrBase<T>
{
public:
    ScopedPtr() = default;
    explicit ScopedPtr(T* object) : PtrBase<T>(object) {}
    ScopedPtr(const ScopedPtr&) = delete;
    ScopedPtr& operator=(const ScopedPtr&) = delete;
    ~ScopedPtr() { delete this->m_ptr; }

    void reset(T* object = nullptr)
    {
        if (object != this->m_ptr) {
            delete this->m_ptr;
        }
        this->m_ptr = object;
    }

    // Gives up ownership without deleting.
    T* release()
    {
        T* object = this->m_ptr;
        this->m_ptr = nullptr;
        return object;
    }
};

// Checks only the lower bound; the caller knows the length it allocated.
template <class T>
class ScopedArray
{
public:
    explicit ScopedArray(T* elements) : m_elements(elements) {}
    ScopedArray(const ScopedArray&) = delete;
    ScopedArray& operator=(const ScopedArray&) = delete;
    ~ScopedArray() { delete[] m_elements; }

    T& operator[](std::int32_t i) const
    {
        if (i < 0) {
            throw OutOfBoundsException("The array is indexed outside the boundaries");
        }
        return m_elements[i];
    }
    T* get() const { return m_elements; }

private:
    T* m_elements;
};

// One-operation callback through which owners hand out the items they enumerate.
template <class T>
class Enumerate
{
public:
    virtual void enumerate(T item) = 0;

protected:
    ~Enumerate() = default;
};

}  // namespace Zelk3D
