// The chunk reader: walks the tree by the identifiers the engine uses, entering every chunk it
// finds and reading its payload as the typed readers would.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include <sstream>
#include <vector>

namespace {

const std::int32_t IDS[] = {static_cast<std::int32_t>(0xDEADBEEFu), static_cast<std::int32_t>(0xE0000001u),
                            static_cast<std::int32_t>(0xE0000002u), static_cast<std::int32_t>(0xE0000003u),
                            static_cast<std::int32_t>(0xE0000004u), static_cast<std::int32_t>(0xE0000005u),
                            static_cast<std::int32_t>(0xE0000006u), static_cast<std::int32_t>(0xE0000007u),
                            static_cast<std::int32_t>(0xE000000Au)};

void visit(Zelk3D::BinaryDeserializer& reader, int depth)
{
    for (const std::int32_t id : IDS) {
        if (depth > 8 || !reader.enterChunk(id)) {
            continue;
        }
        try {
            std::vector<std::uint16_t> values;
            reader.readArray(values);
            std::int32_t word = 0;
            reader.readInt32(word);
            std::int16_t half = 0;
            reader.readInt16(half);
            std::uint8_t byte = 0;
            reader.readByte(byte);
        } catch (const Zelk3D::ExceptionBase&) {
            // A payload shorter than the reads: the children may still be walked.
        }
        visit(reader, depth + 1);
        reader.leaveChunk();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(Zelk3D::Fuzz::bytesOf(data, size), std::ios::binary);
    try {
        Zelk3D::BinaryDeserializer reader(in);
        visit(reader, 0);
        reader.leaveChunk();  // the top cannot be left: refused, never undefined
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
