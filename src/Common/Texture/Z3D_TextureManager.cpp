// The texture cache, textures from image files, render textures and temporary buffers, and the
// built-in maps.
#include "Common/Texture/Z3D_TextureManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_FileEnumeratorBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "Image/Z3D_ImageManager.h"

#include <algorithm>
#include <iostream>

namespace Zelk3D {

namespace {

const GColor4<std::int32_t> WHITE(255, 255, 255, 255);
const GColor4<std::int32_t> BLACK(0, 0, 0, 255);
const GColor4<std::int32_t> RED(255, 0, 0, 255);

// Lets a cache check read as "no texture of that name yet".
bool operator!(const SharedPtr<Texture>& texture)
{
    return texture.isNull();
}

// Unloads only when the pointer holds a texture, and swallows any exception so the destructor can
// go on releasing the rest.
template <class T>
void unloadQuietly(const SharedPtr<T>& texture)
{
    if (texture.isValid()) {
        try {
            texture->unload();
        } catch (...) {
            // Shutting down: a device that refuses a release cannot be helped here.
        }
    }
}

}  // namespace

TextureManager::TextureManager() {}

// Releases the listed textures, then the built-in maps kept in members, then the render textures;
// no exception leaves the destructor.
TextureManager::~TextureManager()
{
    for (const SharedPtr<Texture>& texture : m_textures) {
        unloadQuietly(texture);
    }
    unloadQuietly(m_attenuationMap1);
    unloadQuietly(m_attenuationMap2);
    unloadQuietly(m_normalizer);
    unloadQuietly(m_errorTexture);
    for (const SharedPtr<Texture>& map : m_identityMap) {
        unloadQuietly(map);
    }
    try {
        unloadRenderTextures();
    } catch (...) {
        // As above.
    }
}

// The name must not be cached yet. The texture then goes both into the name map and onto the
// insertion-ordered list that uploadAll walks, so clear can drop it from the one and not the
// other.
void TextureManager::add(const SharedPtr<Texture>& texture)
{
    Z3D_ENFORCE(!lookup(texture->name()), "The texture name is not unique");
    logMessage("Adding texture " + texture->getName() + " to the texture cache");
    m_cache[texture->getName()] = texture;
    m_textures.push_back(texture);
}

SharedPtr<Texture> TextureManager::lookup(const std::string& name) const
{
    const auto found = m_cache.find(name);
    return found == m_cache.end() ? SharedPtr<Texture>() : found->second;
}

// Only the name map is emptied: m_textures keeps every texture for upload and unload, and a name
// freed here can be given to add again.
void TextureManager::clear()
{
    logMessage("Clearing texture cache");
    m_cache.clear();
}

// std::map walks its keys in ascending order, so the callback sees textures sorted by name;
// textures dropped by clear are not visited.
void TextureManager::enumerateTextures(Enumerate<SharedPtr<Texture>>& callback)
{
    for (const auto& entry : m_cache) {
        callback.enumerate(entry.second);
    }
}

// The four create functions follow one pattern: an empty pointer if the name is cached, else
// build, size, cache through add and return.
SharedPtr<Texture1D> TextureManager::create1D(const std::string& name, std::int32_t width)
{
    if (lookup(name).isValid()) {
        return SharedPtr<Texture1D>();
    }
    SharedPtr<Texture1D> texture(new Texture1D(name));
    texture->setWidth(width);
    add(texture);
    return texture;
}

SharedPtr<Texture2D> TextureManager::create2D(const std::string& name, std::int32_t width, std::int32_t height)
{
    if (lookup(name).isValid()) {
        return SharedPtr<Texture2D>();
    }
    SharedPtr<Texture2D> texture(new Texture2D(name));
    texture->setDimensions(width, height);
    add(texture);
    return texture;
}

SharedPtr<Texture3D> TextureManager::create3D(const std::string& name, std::int32_t width, std::int32_t height,
                                              std::int32_t depth)
{
    if (lookup(name).isValid()) {
        return SharedPtr<Texture3D>();
    }
    SharedPtr<Texture3D> texture(new Texture3D(name));
    texture->setDimensions(width, height, depth);
    add(texture);
    return texture;
}

SharedPtr<TextureCube> TextureManager::createCube(const std::string& name, std::int32_t size)
{
    if (lookup(name).isValid()) {
        return SharedPtr<TextureCube>();
    }
    SharedPtr<TextureCube> texture(new TextureCube(name));
    texture->setSize(size);
    add(texture);
    return texture;
}

// Example: the first call for "rock.png" caches a 256x256 placeholder under that name, adds the
// loaded image, and updateDimensions gives it the image's size. A second call returns that cached
// texture at once, even one left with error content.
SharedPtr<Texture> TextureManager::createTextureFromImage(const std::string& fileName)
{
    SharedPtr<Texture> cached = lookup(fileName);
    if (cached.isValid()) {
        return cached;
    }
    logMessage("Creating texture from image: " + fileName);

    SharedPtr<Texture> result;
    SharedPtr<Texture2D> created;
    try {
        created = create2D(fileName, 256, 256);
        if (created.isValid()) {
            result = created;
            SharedPtr<Image> image = ImageManager::instance().load(fileName);
            // A missing picture, or a file that held none, must not leave the texture without
            // content for the device.
            if (image.isValid() && image->data() != nullptr) {
                created->addImage(image);
                created->updateDimensions();
            } else {
                created->useErrorContent();
            }
        } else {
            // Reached only when create2D finds the name taken; the texture already cached under it
            // is returned.
            result = lookup(fileName);
        }
    } catch (const GeneralException& e) {
        // The placeholder stays cached under the file name, so later calls get it back and do not
        // load again. It gets error content only if no image was added before the throw.
        logMessage(e.message() + fileName);
        if (created.isValid() && created->images().empty()) {
            created->useErrorContent();
        }
        result = getErrorTexture();
    } catch (...) {
        // Any other exception still leaves the placeholder with content before it goes on to the
        // caller.
        if (created.isValid() && created->images().empty()) {
            created->useErrorContent();
        }
        throw;
    }
    return result;
}

void TextureManager::loadDirectory(const Path& folder)
{
    logMessage("Loading textures from directory: " + folder.toString());
    // The manager is passed as the Enumerate<std::string> receiver, so the enumerator calls
    // enumerate below once for each entry it reports.
    ScopedPtr<FileEnumeratorBase> enumerator = FileEnumeratorBase::create();
    enumerator->enumerate(folder, *this);
}

void TextureManager::enumerate(std::string fileName)
{
    // The returned texture is discarded. A GeneralException falls back to the error texture, so
    // such a file does not stop the walk; other exceptions propagate.
    createTextureFromImage(fileName);
}

SharedPtr<RenderTexture1D> TextureManager::createRenderTexture1D(const std::string& name, std::int32_t width,
                                                                 std::int32_t unused)
{
    logMessage("TextureManager is creating 1d render texture: '" + name);
    // There is no name check here: two calls with one name give two listed targets. Every target
    // stays in m_renderTextures, which unloadRenderTextures and resizeRenderTextures walk.
    SharedPtr<RenderTexture1D> target(new RenderTexture1D(name, width, unused));
    m_renderTextures.push_back(target);
    return target;
}

SharedPtr<RenderTexture2D> TextureManager::createRenderTexture2D(const std::string& name, std::int32_t width,
                                                                 std::int32_t height, bool depthStencil)
{
    logMessage("TextureManager is creating 2d render texture: " + name);
    SharedPtr<RenderTexture2D> target(new RenderTexture2D(name, width, height, depthStencil));
    m_renderTextures.push_back(target);
    return target;
}

SharedPtr<RenderTexture3D> TextureManager::createRenderTexture3D(const std::string& name, std::int32_t width,
                                                                 std::int32_t height, std::int32_t depth,
                                                                 bool depthStencil)
{
    logMessage("TextureManager is creating 3d render texture: " + name);
    SharedPtr<RenderTexture3D> target(new RenderTexture3D(name, width, height, depth, depthStencil));
    m_renderTextures.push_back(target);
    return target;
}

SharedPtr<RenderTextureCube> TextureManager::createRenderTextureCube(const std::string& name, std::int32_t size,
                                                                     bool depthStencil)
{
    logMessage("TextureManager is creating cube render texture: " + name);
    SharedPtr<RenderTextureCube> target(new RenderTextureCube(name, size, depthStencil));
    m_renderTextures.push_back(target);
    return target;
}

SharedPtr<Texture2D> TextureManager::createAttenuationMap(const std::string& name, std::int32_t mode)
{
    // A taken name means nothing is rebuilt: the texture cached under that name is handed back,
    // converted with dynamicPtrCast, and is not configured here.
    SharedPtr<Texture2D> texture = create2D(name, 256, 256);
    if (texture.isNull()) {
        // Someone made a texture of this name before: keep it.
        return dynamicPtrCast<Texture2D>(lookup(name));
    }
    texture->setFormat(2);
    texture->addImage(SharedPtr<Image>(new Image(256, 256, IMAGETYPE_R8G8B8A8)));
    texture->setGenerator(SharedPtr<TextureGenerator>(new AttenuationMapGenerator(mode)));
    return texture;
}

// Either getter builds both maps on first use, AttenuationMap1 with mode 0 before AttenuationMap2
// with mode 1, so after one call the other getter has nothing to build.
SharedPtr<Texture> TextureManager::getAttenuationMap1()
{
    if (m_attenuationMap1.isNull()) {
        m_attenuationMap1 = createAttenuationMap("AttenuationMap1", 0);
        if (m_attenuationMap2.isNull()) {
            m_attenuationMap2 = createAttenuationMap("AttenuationMap2", 1);
        }
    }
    return m_attenuationMap1;
}

SharedPtr<Texture> TextureManager::getAttenuationMap2()
{
    if (m_attenuationMap2.isNull()) {
        if (m_attenuationMap1.isNull()) {
            m_attenuationMap1 = createAttenuationMap("AttenuationMap1", 0);
        }
        m_attenuationMap2 = createAttenuationMap("AttenuationMap2", 1);
    }
    return m_attenuationMap2;
}

// If "Normalizer" is already cached, that texture becomes the normalizer whatever its kind;
// otherwise a one-level 256 cube with six RGB faces is built.
SharedPtr<Texture> TextureManager::getNormalizer()
{
    if (m_normalizer.isNull()) {
        SharedPtr<TextureCube> cube = createCube("Normalizer", 256);
        if (cube.isNull()) {
            m_normalizer = lookup("Normalizer");
            return m_normalizer;
        }
        cube->setNumLevels(1);
        cube->setFormat(2);
        SharedPtr<CubeImage> level(new CubeImage());
        level->create(256, IMAGETYPE_R8G8B8);
        cube->addLevel(level);
        cube->setGenerator(SharedPtr<TextureGenerator>(new NormalizerGenerator()));
        m_normalizer = cube;
    }
    return m_normalizer;
}

SharedPtr<Texture2D> TextureManager::createSolidTexture(const std::string& name, const GColor4<std::int32_t>& color)
{
    SharedPtr<Image> image = ImageManager::instance().create(name, 1, 1, IMAGETYPE_R8G8B8A8);
    SharedPtr<Texture2D> texture = create2D(name, 256, 256);
    if (texture.isNull()) {
        return dynamicPtrCast<Texture2D>(lookup(name));
    }
    // create2D sized the texture 256 by 256; it is shrunk here to 1 by 1 to match the single-pixel
    // image added below.
    texture->setDimensions(1, 1);
    texture->setGenerator(SharedPtr<TextureGenerator>(new SolidTextureGenerator(color)));
    texture->addImage(image);
    return texture;
}

// Made on first call as the red "ErrorTexture"; createTextureFromImage falls back to it on a
// GeneralException.
SharedPtr<Texture> TextureManager::getErrorTexture()
{
    if (m_errorTexture.isNull()) {
        m_errorTexture = createSolidTexture("ErrorTexture", RED);
    }
    return m_errorTexture;
}

// Seven of the sixteen slots are filled, and slots 3 and 8 to 15 stay empty. The flag is set last,
// so a throw from any of the seven leaves it false.
void TextureManager::createIdentityMaps()
{
    m_identityMap[0] = createSolidTexture("AmbientMap_Identity", WHITE);
    m_identityMap[1] = createSolidTexture("DiffuseMap_Identity", WHITE);
    m_identityMap[2] = createSolidTexture("SpecularMap_Identity", WHITE);
    m_identityMap[5] = createSolidTexture("NormalMap_Identity", GColor4<std::int32_t>(127, 127, 255, 0));
    m_identityMap[4] = createSolidTexture("OpacityMap_Identity", BLACK);
    m_identityMap[6] = createSolidTexture("ReflectionMap_Identity", WHITE);
    m_identityMap[7] = createSolidTexture("RefractionMap_Identity", BLACK);
    m_identityMapsBuilt = true;
}

// Example: getIdentityMap(3) passes the range check, builds the maps once if needed and returns an
// empty pointer; getIdentityMap(16) fails the check.
SharedPtr<Texture> TextureManager::getIdentityMap(std::int32_t mapNr)
{
    Z3D_ENFORCE(mapNr >= 0 && mapNr < NUM_MAP_SLOTS, "Invalid material map slot");
    // Built once: the slots without a map stay empty and must not trigger a rebuild.
    if (!m_identityMapsBuilt) {
        createIdentityMaps();
    }
    return m_identityMap[mapNr];
}

// Example: three acquires with nothing released make Temp0, Temp1 and Temp2; releasing Temp1 and
// acquiring again hands Temp1 back. The count only grows, so with twelve made and all out, the
// next acquire throws.
SharedPtr<RenderTexture2D> TextureManager::acquireTempBuffer()
{
    if (m_tempBuffers.empty()) {
        if (m_tempBufferCount >= MAX_TEMP_BUFFERS) {
            Z3D_THROW(GeneralException, "Maximum number of temporary buffers exceeded");
        }
        // The buffer takes the display mode's size when made; being a listed render texture, it is
        // also resized by resizeRenderTextures.
        const DisplayMode& mode = getConfig().displayMode;
        m_tempBuffers.push_back(createRenderTexture2D("Temp" + std::to_string(m_tempBufferCount),
                                                      static_cast<std::int32_t>(mode.width),
                                                      static_cast<std::int32_t>(mode.height), false));
        ++m_tempBufferCount;
    }
    SharedPtr<RenderTexture2D> buffer = m_tempBuffers.back();
    m_tempBuffers.pop_back();
    return buffer;
}

// Pointer identity decides, not the name: a null pointer or one already in the free list is
// ignored. Anything else goes on the back, and the next acquire takes it first.
void TextureManager::releaseTempBuffer(const SharedPtr<RenderTexture2D>& buffer)
{
    // A buffer handed back twice would be handed out to two users at once.
    if (buffer.isNull() || std::any_of(m_tempBuffers.begin(), m_tempBuffers.end(),
                                       [&](const SharedPtr<RenderTexture2D>& b) { return b.get() == buffer.get(); })) {
        return;
    }
    m_tempBuffers.push_back(buffer);
}

// Walks m_textures, so textures dropped from the name cache by clear are still uploaded; a failed
// upload is logged by name and the loop goes on.
void TextureManager::uploadAll()
{
    logMessage("Uploading textures");
    for (const SharedPtr<Texture>& texture : m_textures) {
        try {
            texture->upload();
        } catch (...) {
            logMessage("Unable to upload texture: " + texture->getName());
        }
    }
}

void TextureManager::unloadRenderTextures()
{
    for (const SharedPtr<RenderTexture>& target : m_renderTextures) {
        target->releaseResources();
    }
}

// Targets that are not RenderTexture2D fail the dynamic_cast and keep their size.
void TextureManager::resizeRenderTextures(std::int32_t width, std::int32_t height)
{
    for (const SharedPtr<RenderTexture>& target : m_renderTextures) {
        if (auto* flat = dynamic_cast<RenderTexture2D*>(target.get())) {
            flat->resize(width, height);
        }
    }
}

void TextureManager::dumpTextures() const
{
    for (const auto& entry : m_cache) {
        std::cout << entry.first << "\n";
    }
}

}  // namespace Zelk3D
