// A display adapter of the Direct3D 9 back end, filled from the graphics system's identifier,
// capabilities and display modes, and its report in the log.
#pragma once

#include "Base/Z3D_AdapterBase.h"
#include "Platform/GfxTypes.h"
#include "Platform/Result.h"

#include <cstdint>
#include <functional>

namespace Zelk3D::Platform {
class GfxSystem;
}

namespace Zelk3D::DX9 {

// What an adapter asks of the graphics system; tests hand in their own answers.
struct AdapterQueries
{
    std::function<HRESULT(std::uint32_t adapter, Platform::AdapterIdentifier&)> identifier;
    std::function<HRESULT(std::uint32_t adapter, Platform::DeviceCaps&)> caps;
    std::function<std::uint32_t(std::uint32_t adapter, Platform::Format)> modeCount;
    std::function<HRESULT(std::uint32_t adapter, Platform::Format, std::uint32_t index, Platform::DisplayModeDesc&)> mode;

    // The answers of a graphics system, which must outlive the adapter.
    static AdapterQueries of(const Platform::GfxSystem& system);
};

class Adapter : public AdapterBase
{
public:
    // The adapter of that ordinal on the engine's graphics system (the engine is initialised).
    explicit Adapter(std::uint32_t ordinal);
    // The adapter of that ordinal as the queries describe it. Throws "Unable to get driver
    // information" or "Unable to get device capabilities" when a query fails.
    Adapter(std::uint32_t ordinal, AdapterQueries queries);

    // Enumerates the modes again (appending them) and writes the report on "DX9"; three modes
    // share a line; a mode of a format the engine does not know logs "Unknown pixel format".
    void report() override;

    std::uint32_t getOrdinal() const { return m_code; }

private:
    void describe();

    std::uint32_t m_code;
    AdapterQueries m_d3d;
};

}  // namespace Zelk3D::DX9
