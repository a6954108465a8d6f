// The typed arrays in which a surface keeps each vertex attribute and each index list: the
// DataArray base with the Dynamic and WriteOnly flags, the GDataArray<T> store and its named
// instances.
#pragma once

#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_Serializable.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zelk3D {

class DataArray : public Serializable
{
public:
    DataArray() = default;
    ~DataArray() override {}

    // A Dynamic array is rewritten while the program runs: the render context keeps it in its
    // dynamic buffers and writes it again at every upload.
    void setDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool isDynamic() const { return m_dynamic; }
    void setWriteOnly(bool writeOnly) { m_writeOnly = writeOnly; }
    bool isWriteOnly() const { return m_writeOnly; }

    // The flags only, as the attributes "Dynamic" and "WriteOnly" of the owner's element; the
    // elements travel in the binary form.
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    // The array holds exactly n elements afterwards; new ones are zero and shrinking keeps the
    // storage.
    virtual void resize(std::int32_t n) = 0;
    // Removes every element and releases the storage.
    virtual void clear() = 0;
    virtual bool empty() const = 0;
    virtual std::int32_t size() const = 0;
    virtual std::int32_t capacity() const = 0;

protected:
    // Copying an array is assignment of its elements; the flags stay with the destination.
    DataArray(const DataArray&) : Serializable() {}
    DataArray& operator=(const DataArray&) { return *this; }

private:
    bool m_dynamic = false;
    bool m_writeOnly = true;
};

// Leaves elements made without a value unconstructed, so that an array about to be filled from a
// file is not zeroed first; every other construction is the usual one.
template <class T>
struct UninitialisedAllocator : std::allocator<T>
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "only raw-byte elements may be left unconstructed");
    template <class U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U*) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
class GDataArray : public DataArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied to files and devices as raw bytes");

public:
    using Storage = std::vector<T, UninitialisedAllocator<T>>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    explicit GDataArray(std::int32_t n = 0) { resize(n); }
    GDataArray(const GDataArray&) = delete;
    ~GDataArray() override {}

    // Replaces the elements with a copy of the other's; the flags stay as they were.
    GDataArray& operator=(const GDataArray& other)
    {
        if (this != &other) {
            m_elements = other.m_elements;
        }
        return *this;
    }

    // No range checks: an index at or past size() is the caller's error.
    T& operator[](std::int32_t i) { return m_elements[static_cast<std::size_t>(i)]; }
    const T& operator[](std::int32_t i) const { return m_elements[static_cast<std::size_t>(i)]; }

    // Element 0, or null while the array has no storage at all.
    T* data() { return m_elements.capacity() ? m_elements.data() : nullptr; }
    const T* data() const { return m_elements.capacity() ? m_elements.data() : nullptr; }

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    void push_back(const T& value) { m_elements.push_back(value); }

    // Inserts a copy of [first, last) before position.
    template <class InputIt>
    void insert(iterator position, InputIt first, InputIt last)
    {
        m_elements.insert(position, first, last);
    }

    void resize(std::int32_t n) override
    {
        Z3D_ENFORCE(n >= 0, "An array cannot hold a negative number of elements");
        m_elements.resize(static_cast<std::size_t>(n), T());
    }
    void clear() override { Storage().swap(m_elements); }
    bool empty() const override { return m_elements.empty(); }
    std::int32_t size() const override { return static_cast<std::int32_t>(m_elements.size()); }
    std::int32_t capacity() const override { return static_cast<std::int32_t>(m_elements.capacity()); }

    // The element count as a 32-bit integer, then the elements as they lie in memory.
    void writeBinary(BinarySerializer& serializer) override { serializer.writeArray(m_elements); }
    // A count that does not fit in the chunk fails before anything is allocated; the elements
    // are read straight into storage that is not zeroed first.
    void readBinary(BinaryDeserializer& deserializer) override { deserializer.readArray(m_elements); }

private:
    Storage m_elements;
};

// Vertex indices are 16-bit: a vertex numbered above 65535 cannot be addressed.
constexpr std::int32_t MAX_INDEXED_VERTICES = 65536;

class IndexArray : public GDataArray<std::uint16_t>
{
public:
    explicit IndexArray(std::int32_t n = 0) : GDataArray<std::uint16_t>(n) {}
    ~IndexArray() override {}
    IndexArray& operator=(const IndexArray& other)
    {
        GDataArray<std::uint16_t>::operator=(other);
        return *this;
    }

    using GDataArray<std::uint16_t>::push_back;
    // Indices computed in wider integers are checked, so that a vertex past 65535 fails
    // instead of wrapping round to vertex 0.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, std::uint16_t>, int> = 0>
    void push_back(I index)
    {
        if (index < 0 || static_cast<std::uint64_t>(index) > 0xFFFFu) {
            throwIndexOutOfRange(static_cast<std::int64_t>(index));
        }
        GDataArray<std::uint16_t>::push_back(static_cast<std::uint16_t>(index));
    }

private:
    [[noreturn]] static void throwIndexOutOfRange(std::int64_t index);
};

class Vector2Array : public GDataArray<GVector2<float>>
{
public:
    explicit Vector2Array(std::int32_t n = 0) : GDataArray<GVector2<float>>(n) {}
    ~Vector2Array() override {}
    Vector2Array& operator=(const Vector2Array& other)
    {
        GDataArray<GVector2<float>>::operator=(other);
        return *this;
    }
};

class Vector3Array : public GDataArray<GVector3<float>>
{
public:
    explicit Vector3Array(std::int32_t n = 0) : GDataArray<GVector3<float>>(n) {}
    ~Vector3Array() override {}
    Vector3Array& operator=(const Vector3Array& other)
    {
        GDataArray<GVector3<float>>::operator=(other);
        return *this;
    }
};

class VertexArray : public Vector3Array
{
public:
    explicit VertexArray(std::int32_t n = 0) : Vector3Array(n) {}
    ~VertexArray() override {}
    VertexArray& operator=(const VertexArray& other)
    {
        Vector3Array::operator=(other);
        return *this;
    }
};

// Packed colours: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7. Always 32 bits, as the
// devices and files read them.
class ColorArray : public GDataArray<std::uint32_t>
{
public:
    explicit ColorArray(std::int32_t n = 0) : GDataArray<std::uint32_t>(n) {}
    ~ColorArray() override {}
    ColorArray& operator=(const ColorArray& other)
    {
        GDataArray<std::uint32_t>::operator=(other);
        return *this;
    }

    void add(const GColor4<unsigned char>& color);
};

static_assert(sizeof(GVector2<float>) == 8, "texture coordinates are written as two floats");
static_assert(sizeof(GVector3<float>) == 12, "positions and normals are written as three floats");

}  // namespace Zelk3D
