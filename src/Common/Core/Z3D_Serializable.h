// Base of every engine object that stores itself: the hooks through which the XML serializer
// and the binary chunk writer reach it. Each hook does nothing unless a class overrides it.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"

namespace Zelk3D {

class BinarySerializer;
class BinaryDeserializer;
class Serializer;
class Deserializer;

class Serializable : public SharedObject
{
public:
    Serializable() = default;
    // Copies nothing: a copy is a fresh persistent object of its own.
    Serializable(const Serializable&) : SharedObject() {}
    Serializable& operator=(const Serializable&) { return *this; }
    ~Serializable() override {}

    // Writes the object's chunk payload; called inside the chunk the serializer has opened.
    virtual void writeBinary(BinarySerializer&) {}
    // Writes the object's keys into the serializer's current element.
    virtual void serialize(Serializer&) {}
    // Reads the payload back, in the order writeBinary wrote it.
    virtual void readBinary(BinaryDeserializer&) {}
    // Reads the keys from the deserializer's current element; absent keys leave fields as they are.
    virtual void deserialize(Deserializer&) {}
};

}  // namespace Zelk3D
