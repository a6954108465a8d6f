// The render pass reader: the bytes as a pass file, read as the render pass manager reads one.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(Zelk3D::Fuzz::bytesOf(data, size), std::ios::binary);
    try {
        Zelk3D::Deserializer reader(in);
        Zelk3D::SharedPtr<Zelk3D::RenderPass> pass(new Zelk3D::RenderPass(""));
        reader.read("Pass", *pass);
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
