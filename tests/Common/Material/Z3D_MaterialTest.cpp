// Materials, texture layers and the material manager: defaults, variables, the XML form in key
// order with its fallbacks, material files and folders.
#include "Base/Z3D_Exceptions.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderTestEngine.h"
#include "Common/Texture/Z3D_Texture.h"

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <limits>
#include <regex>

namespace Zelk3D {
namespace {

using TestSupport::LogCapture;
using TestSupport::ShaderEngineTest;

using MaterialTest = ShaderEngineTest;

// Serializes the object under the given element name into a string. The flush must come before
// out.str(), or buffered output could be missing from the result.
std::string write(const std::string& element, Serializable& object)
{
    std::ostringstream out;
    Serializer s(out);
    s.write(element, object);
    s.flush();
    return out.str();
}

// If the element cannot be entered, the ASSERT returns from this helper only, so the calling test
// continues and its later checks show the effect.
void read(const std::string& xml, const std::string& element, Serializable& object)
{
    std::istringstream in(xml);
    Deserializer d(in);
    ASSERT_TRUE(d.enter(element));
    object.deserialize(d);
}

// The names of the elements opened in the text, in order.
std::vector<std::string> elementNames(const std::string& xml)
{
    std::vector<std::string> names;
    // Only opening tags match. Closing tags begin with "</", and "/" is outside the character
    // class.
    const std::regex tag("<([A-Za-z_]+)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

std::string attributeOf(const std::string& xml, const std::string& name)
{
    std::smatch match;
    // Takes the first name="..." preceded by a space anywhere in the text, so it finds the outer
    // element's attribute before any nested one. A missing attribute gives "<absent>".
    const std::regex attribute(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, attribute) ? std::string(match[1]) : std::string("<absent>");
}

TEST_F(MaterialTest, NewMaterialHasItsOwnLayersOnTheIdentityMaps)
{
    Material a("A");
    Material b("B");
    for (int slot = 0; slot < MATERIAL_MAX_LAYERS; ++slot) {
        SCOPED_TRACE(slot);
        // Only slots 0, 1, 2, 5 and 6 hold a layer by default. Each material gets its own layer
        // objects, while their textures are the cached identity maps.
        const bool expected = slot == 0 || slot == 1 || slot == 2 || slot == 5 || slot == 6;
        ASSERT_EQ(!a.getLayer(slot).isNull(), expected);
        if (expected) {
            EXPECT_NE(a.getLayer(slot).get(), b.getLayer(slot).get());
            EXPECT_EQ(a.getLayerTexture(slot).get(), textures->getIdentityMap(slot).get());
        }
    }
    EXPECT_EQ(a.getNormalLayer()->getName(), "Normal");
    EXPECT_EQ(a.getShader(), "blinn");
    EXPECT_EQ(a.getCullMode(), CULLMODE_CW);
    EXPECT_FLOAT_EQ(a.getAmbientColor().a, 0.2f);
    // A null texture is refused with NullPointerException.
    EXPECT_THROW(a.setLayerTexture(MAPTYPE_OPACITY, SharedPtr<Texture>()), NullPointerException);
}

TEST_F(MaterialTest, SetVarReplacesByName)
{
    Material m("M");
    // setVar replaces by name even when the type changes. "zoom" keeps its first place, becomes a
    // Vector2, and the count stays 2.
    m.setVar("zoom", 2.0f);
    m.setVar("zoom", 3.0f);
    m.setVar("center", Vector2(0.5f, 0.25f));
    m.setVar("zoom", Vector2(1, 2));
    ASSERT_EQ(std::distance(m.varsBegin(), m.varsEnd()), 2);
    EXPECT_EQ(m.varsBegin()->name(), "zoom");
    EXPECT_EQ(m.varsBegin()->type(), VARTYPE_VECTOR2);
    EXPECT_FLOAT_EQ(m.varsBegin()->getVector2().y, 2.0f);
}

TEST_F(MaterialTest, WritesItsKeysInOrder)
{
    Material m("Plane");
    const std::string xml = write("Material", m);
    const std::vector<std::string> layer = {"MagFilter", "MinFilter", "MipmapFilter",
                                            "AddressMode_U", "AddressMode_V", "AddressMode_W"};
    // The expected order is the root, the three colours and Shininess, then each default map with
    // its Texture and six layer keys, then the eight matrix rows.
    std::vector<std::string> expected = {"Material", "AmbientColor", "DiffuseColor", "SpecularColor", "Shininess"};
    for (const char* map : {"AmbientMap", "DiffuseMap", "SpecularMap", "NormalMap", "ReflectionMap"}) {
        expected.push_back(map);
        expected.push_back("Texture");
        expected.insert(expected.end(), layer.begin(), layer.end());
    }
    for (const char* row : {"BumpTexMatrixS", "BumpTexMatrixT", "AmbientTexMatrixS", "AmbientTexMatrixT",
                            "DiffuseTexMatrixS", "DiffuseTexMatrixT", "SpecularTexMatrixS", "SpecularTexMatrixT"}) {
        expected.push_back(row);
    }
    std::vector<std::string> names = elementNames(xml);
    // This drops a leading "xml" name in case a declaration tag was matched.
    if (!names.empty() && names[0] == "xml") names.erase(names.begin());
    EXPECT_EQ(names, expected) << xml;
    EXPECT_EQ(attributeOf(xml, "Name"), "Plane");
    EXPECT_EQ(attributeOf(xml, "Shader"), "blinn");
    EXPECT_EQ(attributeOf(xml, "Transparent"), "false");
    EXPECT_EQ(attributeOf(xml, "DepthBufferMode"), "On");
    EXPECT_EQ(attributeOf(xml, "BlendMode"), "Replace");
    EXPECT_EQ(attributeOf(xml, "CullMode"), "CW");
}

TEST_F(MaterialTest, RoundTripKeepsWrittenFields)
{
    Material m("Source");
    m.setShader("Overlay");
    m.setDiffuseColor(0.5f, 0.25f, 0.125f, 1);
    m.setShininess(42);
    m.setBumpTexMatrix(Vector4(2, 0, 0, 0.5f), Vector4(0, 3, 0, 0));
    m.getDiffuseLayer()->setMinFilter(TEXTUREFILTER_POINT);
    m.getNormalLayer()->setAddressModeV(TEXTUREADDRESS_CLAMP);
    m.setTransparent();
    m.setDepthBufferMode(DEPTHBUFFERMODE_READONLY);
    m.setBlendMode(BLENDMODE_ADD);
    m.setCullMode(CULLMODE_NONE);
    const std::string xml = write("Material", m);

    // The name is not taken from the XML: the copy keeps "Copy" while every written field is read
    // back.
    Material copy("Copy");
    read(xml, "Material", copy);
    EXPECT_EQ(copy.getName(), "Copy");
    EXPECT_EQ(copy.getShader(), "Overlay");
    EXPECT_FLOAT_EQ(copy.getDiffuseColor().g, 0.25f);
    EXPECT_FLOAT_EQ(copy.getShininess(), 42.0f);
    EXPECT_FLOAT_EQ(copy.getBumpTexMatrixS().w, 0.5f);
    EXPECT_FLOAT_EQ(copy.getBumpTexMatrixT().y, 3.0f);
    EXPECT_EQ(copy.getDiffuseLayer()->getMinFilter(), TEXTUREFILTER_POINT);
    EXPECT_EQ(copy.getNormalLayer()->getAddressModeV(), TEXTUREADDRESS_CLAMP);
    EXPECT_EQ(copy.getNormalLayer()->getName(), "Normal");
    // The identity textures are cached: the layer shares them.
    EXPECT_EQ(copy.getDiffuseLayer()->getTexture().get(), textures->getIdentityMap(MAPTYPE_DIFFUSE).get());
    EXPECT_TRUE(copy.isTransparent());
    EXPECT_EQ(copy.getDepthBufferMode(), DEPTHBUFFERMODE_READONLY);
    EXPECT_EQ(copy.getBlendMode(), BLENDMODE_ADD);
    EXPECT_EQ(copy.getCullMode(), CULLMODE_NONE);

    // Every blend mode the material panel offers has a text and comes back.
    const struct BlendCase
    {
        BlendMode mode;
        const char* text;
    } blends[] = {
        {BLENDMODE_REPLACE, "Replace"},
        {BLENDMODE_ADD, "Add"},
        {BLENDMODE_MUL, "Mul"},
        {BLENDMODE_ALPHAMUL, "AlphaMul"},
    };
    // Each blend mode is written as its text. The reader starts from a different mode, so a
    // passing check proves the value came from the text.
    for (const BlendCase& c : blends) {
        m.setBlendMode(c.mode);
        const std::string text = write("Material", m);
        EXPECT_EQ(attributeOf(text, "BlendMode"), c.text);
        Material back("Back");
        back.setBlendMode(c.mode == BLENDMODE_ADD ? BLENDMODE_MUL : BLENDMODE_ADD);
        read(text, "Material", back);
        EXPECT_EQ(back.getBlendMode(), c.mode) << c.text;
    }

    // A value that is no finite number is refused, naming the material and the field.
    const struct RefusedCase
    {
        std::function<void(Material&)> spoil;
        std::string message;
    } refused[] = {
        {[](Material& x) { x.setShininess(std::numeric_limits<float>::infinity()); },
         "Unable to save Material \"Source\": Shininess is not a finite number (inf)"},
        {[](Material& x) { x.setDiffuseColor(0, std::nanf(""), 0, 1); },
         "Unable to save Material \"Source\"/DiffuseColor: G is not a finite number (nan)"},
        {[](Material& x) { x.setBumpTexMatrix(Vector4(1, 0, 0, -std::numeric_limits<float>::infinity()), Vector4()); },
         "Unable to save Material \"Source\"/BumpTexMatrixS: W is not a finite number (-inf)"},
    };
    // Writing a material whose value is infinite or NaN must throw. The message names the
    // material, the element path, the component and the value. ADD_FAILURE records the case where
    // no exception came.
    for (const RefusedCase& c : refused) {
        Material spoilt("Source");
        c.spoil(spoilt);
        try {
            write("Material", spoilt);
            ADD_FAILURE() << "no exception: " << c.message;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(MaterialTest, ReadingFallsBackOnAbsentAndUnknownTexts)
{
    struct Case
    {
        std::string attributes;
        DepthBufferMode depth;
        BlendMode blend;
        CullMode cull;
    };
    // Keyword texts are case-sensitive. An absent or unknown text resets the mode to its default
    // (On, Replace, CW) instead of keeping the preset value, and only the exact texts "Off", "Mul"
    // and "ACW" are taken.
    const std::vector<Case> cases = {
        {"", DEPTHBUFFERMODE_ON, BLENDMODE_REPLACE, CULLMODE_CW},
        {" CullMode=\"cw\" BlendMode=\"add\" DepthBufferMode=\"off\"", DEPTHBUFFERMODE_ON, BLENDMODE_REPLACE,
         CULLMODE_CW},
        {" CullMode=\"ACW\" BlendMode=\"Mul\" DepthBufferMode=\"Off\"", DEPTHBUFFERMODE_OFF, BLENDMODE_MUL,
         CULLMODE_ACW},
        {" BlendMode=\"alphamul\"", DEPTHBUFFERMODE_ON, BLENDMODE_REPLACE, CULLMODE_CW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Material m("M");
        m.setDepthBufferMode(DEPTHBUFFERMODE_OFF);
        m.setBlendMode(BLENDMODE_ADD);
        m.setCullMode(CULLMODE_NONE);
        // The bare element still resets the shader to "blinn".
        read("<Material" + c.attributes + "/>", "Material", m);
        EXPECT_EQ(m.getDepthBufferMode(), c.depth);
        EXPECT_EQ(m.getBlendMode(), c.blend);
        EXPECT_EQ(m.getCullMode(), c.cull);
        EXPECT_EQ(m.getShader(), "blinn");
    }

    Material transparent("T");
    transparent.setTransparent();
    // Transparent="false" does not clear a material that is already transparent.
    read("<Material Transparent=\"false\"/>", "Material", transparent);
    EXPECT_TRUE(transparent.isTransparent());

    Material layered("L");
    read("<Material><DiffuseMap><MinFilter>Point</MinFilter><MagFilter>point</MagFilter>"
         "<AddressMode_U>Clamp</AddressMode_U><AddressMode_W>mirror</AddressMode_W></DiffuseMap></Material>",
         "Material", layered);
    // Filter and address texts parse only in lower case. "Point" falls back to LINEAR and "Clamp"
    // to WRAP, while "point" and "mirror" are taken.
    EXPECT_EQ(layered.getDiffuseLayer()->getMinFilter(), TEXTUREFILTER_LINEAR);
    EXPECT_EQ(layered.getDiffuseLayer()->getMagFilter(), TEXTUREFILTER_POINT);
    EXPECT_EQ(layered.getDiffuseLayer()->getAddressModeU(), TEXTUREADDRESS_WRAP);
    EXPECT_EQ(layered.getDiffuseLayer()->getAddressModeW(), TEXTUREADDRESS_MIRROR);

    // A map element for a role the material has no layer for reads into a new layer of that role.
    Material opacity("O");
    // Opacity is one of the slots left empty by default.
    ASSERT_TRUE(opacity.getOpacityLayer().isNull());
    read("<Material><OpacityMap Name=\"Mask\"><MagFilter>point</MagFilter></OpacityMap></Material>", "Material",
         opacity);
    ASSERT_FALSE(opacity.getOpacityLayer().isNull());
    EXPECT_EQ(opacity.getOpacityLayer()->getName(), "Mask");
    EXPECT_EQ(opacity.getOpacityLayer()->getMagFilter(), TEXTUREFILTER_POINT);
}

TEST(TextureLayerKeywords, FilterAndAddressTextsBothWays)
{
    const std::pair<TextureFilter, const char*> filters[] = {
        {TEXTUREFILTER_NONE, "none"},           {TEXTUREFILTER_POINT, "point"},
        {TEXTUREFILTER_LINEAR, "linear"},       {TEXTUREFILTER_ANISOTROPIC, "anisotropic"},
        {TEXTUREFILTER_FLATCUBIC, "flatcubic"}, {TEXTUREFILTER_GAUSSIANCUBIC, "gaussiancubic"}};
    // Each filter and address converts to its lower-case text and back.
    for (const auto& f : filters) {
        EXPECT_EQ(textureFilterToString(f.first), f.second);
        EXPECT_EQ(parseTextureFilter(f.second), f.first);
    }
    const std::pair<TextureAddress, const char*> addresses[] = {{TEXTUREADDRESS_WRAP, "wrap"},
                                                                {TEXTUREADDRESS_MIRROR, "mirror"},
                                                                {TEXTUREADDRESS_CLAMP, "clamp"},
                                                                {TEXTUREADDRESS_BORDER, "border"}};
    for (const auto& a : addresses) {
        EXPECT_EQ(textureAddressToString(a.first), a.second);
        EXPECT_EQ(parseTextureAddress(a.second), a.first);
    }
    // An empty text, a wrong case, a prefix or a trailing space all give LINEAR and WRAP.
    for (const char* unknown : {"", "Linear", "gaussian", "none "}) {
        EXPECT_EQ(parseTextureFilter(unknown), TEXTUREFILTER_LINEAR) << unknown;
        EXPECT_EQ(parseTextureAddress(unknown), TEXTUREADDRESS_WRAP) << unknown;
    }
}

TEST_F(MaterialTest, LayerSharesACachedTextureByName)
{
    // The texture is in the cache before the read, so the layer's Texture Name is looked up there
    // and the same object is shared, with exactly one lookup logged.
    SharedPtr<Texture2D> cached = textures->create2D("wall.png", 4, 4);
    TextureLayer layer("Diffuse");
    LogCapture log;
    read("<Layer><Texture Name=\"wall.png\"/></Layer>", "Layer", layer);
    EXPECT_EQ(layer.getTexture().get(), cached.get());
    EXPECT_EQ(log.count("Looking up wall.png in the texture cache"), 1);

    TextureLayer fresh("Ambient");
    // A layer without a texture writes no Texture element, so AddressMode_W is its last element.
    const std::string xml = write("Layer", fresh);
    EXPECT_EQ(elementNames(xml).back(), "AddressMode_W");
    EXPECT_EQ(xml.find("<Texture"), std::string::npos);
}

TEST_F(MaterialTest, LayerTextureOfAnyKindReadsBackAsA2DTextureOrTheCachedOne)
{
    struct Case
    {
        const char* name;
        std::function<SharedPtr<Texture>(const std::string&)> make;
        bool cached;  // the texture is in the texture cache before the read
    };
    // Cube and volume textures that are not cached read back as a new 2D texture of that name,
    // which then enters the cache. Cached ones are looked up and shared.
    const std::vector<Case> cases = {
        {"freecube.png", [](const std::string& n) { return SharedPtr<Texture>(new TextureCube(n)); }, false},
        {"freevolume.png", [](const std::string& n) { return SharedPtr<Texture>(new Texture3D(n)); }, false},
        {"cachedcube.png", [this](const std::string& n) { return SharedPtr<Texture>(textures->createCube(n, 8)); },
         true},
        {"cachedvolume.png",
         [this](const std::string& n) { return SharedPtr<Texture>(textures->create3D(n, 4, 4, 4)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPtr<Texture> written = c.make(c.name);
        TextureLayer source("Reflection");
        source.setTexture(written);
        const std::string xml = write("Layer", source);

        TextureLayer layer("Reflection");
        LogCapture log;
        read(xml, "Layer", layer);
        const std::string lookupLine = std::string("Looking up ") + c.name + " in the texture cache";
        ASSERT_FALSE(layer.getTexture().isNull());
        EXPECT_EQ(layer.getTexture()->getName(), c.name);
        EXPECT_EQ(layer.getTexture().get(), textures->lookup(c.name).get());
        if (c.cached) {
            EXPECT_EQ(layer.getTexture().get(), written.get());
            EXPECT_EQ(log.count(lookupLine), 1);
        } else {
            EXPECT_EQ(layer.getTexture()->getTextureType(), TEXTURETYPE_2D);
            // The first read of an uncached name creates the texture without logging a lookup. The
            // second read finds it in the cache and logs once.
            EXPECT_EQ(log.count(lookupLine), 0);
            // Read again, the name is taken: the 2D texture made by the first read is shared.
            TextureLayer again("Reflection");
            read(xml, "Layer", again);
            EXPECT_EQ(again.getTexture().get(), layer.getTexture().get());
            EXPECT_EQ(log.count(lookupLine), 1);
        }
    }
}

TEST_F(MaterialTest, UploadRunsOnce)
{
    // The shaders are loaded and the material registered before uploading. The second upload is
    // skipped, so each log line appears once.
    shaders->loadShaders();
    Material m("Once");
    shaders->registerMaterial(m);
    LogCapture log;
    m.upload();
    m.upload();
    EXPECT_EQ(log.count("Uploading material: Once"), 1);
    EXPECT_EQ(log.count("Finished uploading material: Once"), 1);
    EXPECT_TRUE(m.isUploaded());
}

using MaterialManagerTest = ShaderEngineTest;

// The Name "Ignored" does not name the resulting material; the manager files it under the path it
// was loaded from.
const char* kPlane = "<Material Name=\"Ignored\" Shader=\"Overlay\"><Shininess>7</Shininess></Material>";

TEST_F(MaterialManagerTest, GetMaterialReadsTheFileEveryTime)
{
    shaders->loadShaders();
    MaterialManager manager;
    // The run folder's "materials" is linked in: the test writes into a folder of its own, never
    // over the production's plane.xml.
    std::filesystem::remove("materials");
    // The folder is removed and recreated so the test writes its own plane.xml into a fresh
    // folder.
    std::filesystem::create_directories("materials");
    std::ofstream("materials/plane.xml") << kPlane;

    LogCapture log;
    // Each getMaterial call reads the file again and returns a new object, while the cache keeps
    // the first object under the path.
    SharedPtr<Material> first = manager.getMaterial(".\\materials\\plane.xml");
    SharedPtr<Material> second = manager.getMaterial(".\\materials\\plane.xml");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->getShader(), "Overlay");
    EXPECT_FLOAT_EQ(second->getShininess(), 7.0f);
    EXPECT_EQ(manager.lookup(".\\materials\\plane.xml").get(), first.get());
    // This call sequence logs the name-cache refusal three times.
    EXPECT_EQ(log.count("Unable to add material .\\materials\\plane.xml to the name cache. A material with this "
                        "name is already stored in the cache"),
              3);
    EXPECT_FALSE(second->getInteractionShader().isNull());

    // A missing file still yields a material with the default shader and its shader pairs.
    SharedPtr<Material> missing = manager.getMaterial("nothing.xml");
    EXPECT_EQ(missing->getShader(), "blinn");
    EXPECT_FALSE(missing->getAmbientShader().isNull());
}

// A material file with every element kind (all eight map roles, named layers, a texture, every
// filter and address setting, the colours, the eight rows and every mode away from its default):
// saved, read by the manager as a material file, and saved again gives the same bytes.
TEST_F(MaterialManagerTest, AMaterialFileComesBackEqualAfterSaveLoadSave)
{
    shaders->loadShaders();
    SharedPtr<Texture2D> wall = textures->create2D("wall.png", 4, 4);
    Material source("Full");
    source.setShader("Overlay");
    source.setAmbientColor(0.5f, 0.25f, 0.125f, 0.75f);
    source.setDiffuseColor(0.0625f, 1.0f, 0.5f, 0.25f);
    source.setSpecularColor(2.0f, 0.375f, 0.0f, 1.0f);
    source.setShininess(42.5f);
    source.setOpacityLayer(SharedPtr<TextureLayer>(new TextureLayer("Mask")));
    source.setRefractionLayer(SharedPtr<TextureLayer>(new TextureLayer("Glass")));
    source.setDisplacementLayer(SharedPtr<TextureLayer>(new TextureLayer("Height")));
    source.getDiffuseLayer()->setName("Stones");
    source.getDiffuseLayer()->setTexture(wall);
    const TextureFilter filters[] = {TEXTUREFILTER_NONE, TEXTUREFILTER_POINT, TEXTUREFILTER_ANISOTROPIC,
                                     TEXTUREFILTER_FLATCUBIC, TEXTUREFILTER_GAUSSIANCUBIC};
    const TextureAddress addresses[] = {TEXTUREADDRESS_MIRROR, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_BORDER};
    // Each existing layer gets its own combination by cycling k through the filters mod 5 and the
    // addresses mod 3. For k = 0 that is mag NONE, min POINT, mip ANISOTROPIC, and U MIRROR, V
    // CLAMP, W BORDER.
    for (int slot = 0, k = 0; slot < 16; ++slot) {
        SharedPtr<TextureLayer> layer = source.getLayer(slot);
        if (layer.isNull()) continue;
        layer->setMagFilter(filters[k % 5]);
        layer->setMinFilter(filters[(k + 1) % 5]);
        layer->setMipmapFilter(filters[(k + 2) % 5]);
        layer->setAddressModeU(addresses[k % 3]);
        layer->setAddressModeV(addresses[(k + 1) % 3]);
        layer->setAddressModeW(addresses[(k + 2) % 3]);
        ++k;
    }
    source.setBumpTexMatrix(Vector4(2, 0, 0, 0.5f), Vector4(0, 3, 0, 0.25f));
    source.setAmbientTexMatrix(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8));
    source.setDiffuseTexMatrix(Vector4(-1, 0.5f, 0, 0), Vector4(0, -2, 0, 1));
    source.setSpecularTexMatrix(Vector4(0.125f, 0, 0, 0), Vector4(0, 0.125f, 0, 0));
    source.setTransparent();
    source.setDepthBufferMode(DEPTHBUFFERMODE_READONLY);
    source.setBlendMode(BLENDMODE_MUL);
    source.setCullMode(CULLMODE_ACW);

    const std::string first = write("Material", source);
    for (const char* key : {"AmbientMap", "DiffuseMap", "SpecularMap", "OpacityMap", "NormalMap", "ReflectionMap",
                            "RefractionMap", "DisplacementMap", "Texture"}) {
        EXPECT_NE(first.find(std::string("<") + key), std::string::npos) << key;
    }
    // The file is written into the run folder and loaded by path. Saving the loaded material must
    // reproduce the first text byte for byte.
    std::ofstream("Full") << first;
    MaterialManager manager;
    SharedPtr<Material> back = manager.getMaterial("Full");
    EXPECT_EQ(write("Material", *back), first);
    EXPECT_EQ(back->getDiffuseLayer()->getTexture().get(), wall.get());
    EXPECT_EQ(back->getDisplacementLayer()->getName(), "Height");
    EXPECT_EQ(back->getRefractionLayer()->getAddressModeW(), source.getRefractionLayer()->getAddressModeW());
    EXPECT_TRUE(back->isTransparent());
    EXPECT_EQ(back->getCullMode(), CULLMODE_ACW);
}

TEST_F(MaterialManagerTest, LoadDirectoryReadsTheFilesItLists)
{
    shaders->loadShaders();
    MaterialManager manager;
    std::filesystem::create_directories("mats/sub");
    std::ofstream("mats/plane.xml") << kPlane;

    // The path uses a backslash separator, but the loaded material is keyed by the forward-slash
    // form "./mats/plane.xml".
    manager.loadDirectory(Path(".\\mats", '\\'));
    SharedPtr<Material> loaded = manager.lookup("./mats/plane.xml");
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded->getShader(), "Overlay");
    // Neither bare entry names nor the sub-folder become empty materials.
    EXPECT_TRUE(manager.lookup("plane.xml").isNull());
    EXPECT_TRUE(manager.lookup("sub").isNull());
    EXPECT_TRUE(manager.lookup("./mats/sub").isNull());
}

// Collects the name of each material passed to the enumeration callback.
struct Names : Enumerate<SharedPtr<Material>>
{
    void enumerate(SharedPtr<Material> m) override { names.push_back(m->getName()); }
    std::vector<std::string> names;
};

TEST_F(MaterialManagerTest, SceneElementsRoundTripAndKeepTheFirstOfAName)
{
    shaders->loadShaders();
    MaterialManager manager;
    Names fresh;
    manager.enumerateMaterials(fresh);
    // A new manager already holds one material, "Default".
    EXPECT_EQ(fresh.names, std::vector<std::string>{"Default"});

    // An empty name still creates a material, but it is not cached.
    EXPECT_TRUE(manager.createMaterial("").get() != nullptr);
    EXPECT_TRUE(manager.lookup("").isNull());
    SharedPtr<Material> zeta = manager.createMaterial("Zeta");
    zeta->setShader("Copy");
    manager.createMaterial("Alpha")->setShininess(3);
    // Created alone (as the editor's Add does), it can be drawn: every pair is there.
    EXPECT_FALSE(zeta->getAmbientShader().isNull());
    EXPECT_FALSE(zeta->getShadowShader().isNull());
    EXPECT_FALSE(zeta->getInteractionShader().isNull());

    std::ostringstream out;
    {
        Serializer s(out);
        s.beginElement("Scene");
        manager.serialize(s);
        s.leave();
        s.flush();
    }
    const std::string xml = out.str();
    // Serialization writes the materials in name order: Alpha, Default, Zeta.
    EXPECT_LT(xml.find("\"Alpha\""), xml.find("\"Default\""));
    EXPECT_LT(xml.find("\"Default\""), xml.find("\"Zeta\""));

    MaterialManager other;
    LogCapture log;
    std::istringstream in(xml);
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Scene"));
    other.deserialize(d);
    EXPECT_EQ(other.lookup("Zeta")->getShader(), "Copy");
    EXPECT_FLOAT_EQ(other.lookup("Alpha")->getShininess(), 3.0f);
    EXPECT_EQ(other.lookup("Default").get(), other.getDefaultMaterial().get());
    EXPECT_FALSE(other.lookup("Zeta")->getInteractionShader().isNull());
    // Counts the refusal lines logged while the scene is read into the second manager. Four are
    // expected.
    int unable = 0;
    for (const std::string& line : log.lines) unable += line.rfind("Unable to add material ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(unable, 4);

    // Removal matches by name: a different object called "Zeta" removes the cached one.
    other.removeMaterial(SharedPtr<Material>(new Material("Zeta")));
    EXPECT_TRUE(other.lookup("Zeta").isNull());
}

TEST_F(MaterialManagerTest, CacheOperationsLogAndClearKeepsTheDefault)
{
    shaders->loadShaders();
    MaterialManager manager;
    LogCapture log;
    SharedPtr<Material> rock = manager.createMaterial("Rock");
    // Adding a second "Rock" is refused with a logged line, and the lookup still returns the
    // first.
    manager.addMaterial(SharedPtr<Material>(new Material("Rock")));
    EXPECT_EQ(manager.lookup("Rock").get(), rock.get());
    manager.removeMaterial(rock);
    manager.clear();
    // The shader manager's lines (the new material's pairs) are its own to pin.
    std::vector<std::string> lines;
    // Lines starting with "Building " or "Defining macro" come from the shader manager and are
    // dropped before comparing.
    for (const std::string& line : log.lines) {
        if (line.rfind("Building ", 0) != 0 && line.rfind("Defining macro", 0) != 0) lines.push_back(line);
    }
    EXPECT_FALSE(rock->getInteractionShader().isNull());
    EXPECT_EQ(lines, (std::vector<std::string>{
                             "MaterialManager is creating material: Rock",
                             "Adding material: Rock to the material cache",
                             "Adding material: Rock to the material cache",
                             "Unable to add material Rock to the name cache. A material with this name is already "
                             "stored in the cache",
                             "Removing material: Rock from the material manager cache",
                             "Clearing the material cache",
                         }));
    // clear removes every cache entry, including "Default", from lookup and enumeration, yet
    // getDefaultMaterial still returns a material named "Default".
    EXPECT_TRUE(manager.lookup("Rock").isNull());
    EXPECT_TRUE(manager.lookup("Default").isNull());
    ASSERT_FALSE(manager.getDefaultMaterial().isNull());
    EXPECT_EQ(manager.getDefaultMaterial()->getName(), "Default");
    Names none;
    manager.enumerateMaterials(none);
    EXPECT_TRUE(none.names.empty());
}

}  // namespace
}  // namespace Zelk3D
