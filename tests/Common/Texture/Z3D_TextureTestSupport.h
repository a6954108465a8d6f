// Texture tests run against an engine whose render context is a recording double that also
// keeps device objects the way the back end does, and whose texture manager is the test's own.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_ImageManager.h"
#include "Image/Z3D_ImageTestSupport.h"
#include "Support/RecordingRenderContext.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// Records every call and, like the back end, gives textures a device object on creation, runs
// the generator and converts level 0 to the device's byte order on upload, and clears the
// device object on release. Uploads of the textures named in failUploads throw.
class DeviceDouble : public RecordingRenderContext
{
public:
    using RecordingRenderContext::RecordingRenderContext;

    void createTexture(Texture2D& texture) override
    {
        RecordingRenderContext::createTexture(texture);
        if (!texture.getDeviceObject()) {
            texture.setDeviceObject(&m_deviceMemory);
        }
    }
    void uploadTexture(Texture2D& texture) override
    {
        RecordingRenderContext::uploadTexture(texture);
        if (failUploads.count(texture.getName())) {
            throw GeneralException("device refused " + texture.getName(), -1);
        }
        if (!texture.getDeviceObject()) {
            createTexture(texture);
        }
        if (texture.getGenerator().isValid()) {
            texture.getGenerator()->generate(texture);
        }
        if (!texture.images().empty()) {
            texture.images()[0]->convert(IMAGETYPE_B8G8R8A8);
        }
        texture.setUploaded(true);
    }
    void releaseTexture(Texture2D& texture) override
    {
        RecordingRenderContext::releaseTexture(texture);
        texture.setDeviceObject(nullptr);
        texture.setUploaded(false);
    }
    void createCubeTexture(TextureCube& texture) override
    {
        RecordingRenderContext::createCubeTexture(texture);
        texture.setDeviceObject(&m_deviceMemory);
    }
    void uploadCubeTexture(TextureCube& texture) override
    {
        RecordingRenderContext::uploadCubeTexture(texture);
        texture.setUploaded(true);
    }
    void releaseCubeTexture(TextureCube& texture) override
    {
        RecordingRenderContext::releaseCubeTexture(texture);
        texture.setDeviceObject(nullptr);
        texture.setUploaded(false);
    }
    void releaseRenderTexture(RenderTexture2D& target) override
    {
        RecordingRenderContext::releaseRenderTexture(target);
        releaseTexture(*target.getTexture());
        target.setColorSurface(nullptr);
    }
    void createDepthStencilSurface(RenderTarget& target) override
    {
        RecordingRenderContext::createDepthStencilSurface(target);
        depthSurfaceSizes.emplace_back(target.getWidth(), target.getHeight());
        target.setDepthSurface(&m_deviceMemory);
    }

    std::set<std::string> failUploads;
    std::vector<std::pair<std::int32_t, std::int32_t>> depthSurfaceSizes;

    // How often a call of that name was recorded.
    std::size_t count(const std::string& name) const
    {
        std::size_t n = 0;
        for (const std::string& called : names()) {
            n += called == name ? 1 : 0;
        }
        return n;
    }

private:
    int m_deviceMemory = 0;
};

// An engine with the device double and a fresh texture manager for each test.
class TextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!EngineBase::instance()) {
            EngineBase::create("texture tests", 0);
        }
        ImageManager::instance();  // logs its creation once, before the test looks at the log
        getConfig().displayMode.width = 640;
        getConfig().displayMode.height = 480;
        device = std::make_unique<DeviceDouble>(getConfig());
        manager = std::make_unique<TextureManager>();
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(device.get()));
        EngineServices::set(EngineServices::textures, manager.get());
    }

    void TearDown() override
    {
        manager.reset();
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(nullptr));
        EngineServices::set(EngineServices::textures, static_cast<TextureManager*>(nullptr));
        device.reset();
    }

    std::unique_ptr<DeviceDouble> device;
    std::unique_ptr<TextureManager> manager;
};

inline std::vector<std::uint8_t> bytesOf(const Image& image)
{
    return std::vector<std::uint8_t>(image.data(), image.data() + image.size());
}

// An uncompressed 24-bit Targa file of that size, every pixel (blue, green, red) = fill.
inline void writeTarga(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
                       std::uint8_t fill = 0x40)
{
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
                                       static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8),
                                       24, 0};
    bytes.resize(bytes.size() + static_cast<std::size_t>(width) * height * 3, fill);
    writeBytes(path, bytes);
}

}  // namespace Zelk3D::TestSupport
