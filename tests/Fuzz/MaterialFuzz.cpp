// A material file, read as the material manager reads one (its "Material" element into a fresh
// material holding the default layers), then written again as the material panel's Save writes
// it. Materials need the engine's texture manager (identity maps, textures named by layers):
// the target installs one in an engine that is never started.
#include "FuzzTarget.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_ExceptionBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <sstream>

namespace {

// The engine offers no setter for its services: a derived class reaches the slot.
struct TextureSlot : Zelk3D::EngineBase
{
    static void install()
    {
        if (Zelk3D::getTextureManager()) return;
        Zelk3D::EngineBase::create("ZELK", 1);
        Zelk3D::EngineBase::instance()->*(&TextureSlot::m_textureManager) = new Zelk3D::TextureManager;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TextureSlot::install();
    std::istringstream in(Zelk3D::Fuzz::bytesOf(data, size), std::ios::binary);
    try {
        Zelk3D::Deserializer reader(in);
        if (reader.enter("Material")) {
            Zelk3D::SharedPtr<Zelk3D::Material> material(new Zelk3D::Material("Fuzz"));
            material->deserialize(reader);
            reader.leave();
            std::ostringstream out;
            Zelk3D::Serializer writer(out);
            writer.write("Material", *material);
            writer.flush();
        }
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
