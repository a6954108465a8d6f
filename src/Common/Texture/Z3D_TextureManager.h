// The texture manager: the engine's factory and cache of textures. It makes textures of the
// four kinds under unique names and 2D textures from image files, keeps the render textures and
// a pool of temporary full-screen buffers, builds the built-in maps on demand, uploads
// everything before the show and releases device objects at resets and shut-down.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_Texture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zelk3D {

class Path;

class TextureManager : public Enumerate<std::string>
{
public:
    // Slots of a material's maps; slots 3 and 8 to 15 have no identity map.
    static const std::int32_t NUM_MAP_SLOTS = 16;
    // How many temporary buffers may ever exist.
    static const std::int32_t MAX_TEMP_BUFFERS = 12;

    TextureManager();
    // Unloads every texture it knows and releases the render textures.
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Caches the texture under its name, which must not be cached yet.
    void add(const SharedPtr<Texture>& texture);
    SharedPtr<Texture> lookup(const std::string& name) const;
    // Empties the name cache; the texture list (which uploads and unloads) is kept.
    void clear();
    // Calls the callback once per cached texture, in name order.
    void enumerateTextures(Enumerate<SharedPtr<Texture>>& callback);

    // New cached textures of that size; an empty pointer, silently, when the name is taken.
    SharedPtr<Texture1D> create1D(const std::string& name, std::int32_t width);
    SharedPtr<Texture2D> create2D(const std::string& name, std::int32_t width, std::int32_t height);
    SharedPtr<Texture3D> create3D(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t depth);
    SharedPtr<TextureCube> createCube(const std::string& name, std::int32_t size);

    // The cached texture of that name, or a new 2D texture holding the image file of that name
    // at its own size. A picture that cannot be found or read leaves the texture with the error
    // texture's colour; a format error of the picture gives the error texture itself.
    SharedPtr<Texture> createTextureFromImage(const std::string& fileName);
    // A texture from every entry name of the folder (sub-folders included).
    void loadDirectory(const Path& folder);
    // The file enumerator's callback: createTextureFromImage of the name.
    void enumerate(std::string fileName) override;

    // Render textures are listed here; their textures are cached under the same names.
    SharedPtr<RenderTexture1D> createRenderTexture1D(const std::string& name, std::int32_t width, std::int32_t unused);
    SharedPtr<RenderTexture2D> createRenderTexture2D(const std::string& name, std::int32_t width, std::int32_t height,
                                                     bool depthStencil);
    SharedPtr<RenderTexture3D> createRenderTexture3D(const std::string& name, std::int32_t width, std::int32_t height,
                                                     std::int32_t depth, bool depthStencil);
    SharedPtr<RenderTextureCube> createRenderTextureCube(const std::string& name, std::int32_t size, bool depthStencil);

    // Built-in textures, made on first request and cached under their names.
    SharedPtr<Texture> getAttenuationMap1();
    SharedPtr<Texture> getAttenuationMap2();
    SharedPtr<Texture> getNormalizer();
    SharedPtr<Texture> getErrorTexture();
    // The identity map of a material map slot 0..15; empty for the slots without one.
    SharedPtr<Texture> getIdentityMap(std::int32_t mapNr);

    // A free temporary render texture of the display's size: the last one released, else a new
    // one ("Temp0" to "Temp11"). A thirteenth throws.
    SharedPtr<RenderTexture2D> acquireTempBuffer();
    // Returns a buffer to the pool.
    void releaseTempBuffer(const SharedPtr<RenderTexture2D>& buffer);
    std::int32_t getNumTempBuffers() const { return m_tempBufferCount; }

    // Uploads every texture in insertion order; a failure is logged and the rest go on.
    void uploadAll();
    // Releases the device objects of every render texture.
    void unloadRenderTextures();
    // Resizes the 2D render textures; the other kinds are passed over.
    void resizeRenderTextures(std::int32_t width, std::int32_t height);
    // Every cached name, one per line, on standard output.
    void dumpTextures() const;

private:
    SharedPtr<Texture2D> createSolidTexture(const std::string& name, const GColor4<std::int32_t>& color);
    SharedPtr<Texture2D> createAttenuationMap(const std::string& name, std::int32_t mode);
    void createIdentityMaps();

    std::int32_t m_tempBufferCount = 0;
    SharedPtr<Texture> m_attenuationMap1;
    SharedPtr<Texture> m_attenuationMap2;
    SharedPtr<Texture> m_normalizer;
    SharedPtr<Texture> m_errorTexture;
    SharedPtr<Texture> m_identityMap[NUM_MAP_SLOTS];
    bool m_identityMapsBuilt = false;

    std::map<std::string, SharedPtr<Texture>> m_cache;
    std::vector<SharedPtr<RenderTexture>> m_renderTextures;
    std::vector<SharedPtr<Texture>> m_textures;
    std::vector<SharedPtr<RenderTexture2D>> m_tempBuffers;
};

}  // namespace Zelk3D
