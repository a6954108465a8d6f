// Surfaces and sub-surfaces read from XML take their materials from the scene being read: the
// cached material of the name, an empty pointer for a name the scene does not hold or without a
// scene, and never a material file.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Z3D_GeometryTestSupport.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// A scene needs the shader manager's pairs for its default material; on the recording context
// they "compile" without a device.
class SurfaceMaterial : public testing::Test
{
protected:
    // Shaders are loaded and registered before the scene is created, because the scene's default
    // material needs them. Chrome and Rust are created in the scene's own material manager, so
    // names read from XML must resolve to these exact pointers.
    SurfaceMaterial()
    {
        shaders.loadShaders();
        EngineServices::set(EngineServices::shaders, &shaders);
        scene = Scene::create("Level");
        chrome = scene->getMaterialManager()->createMaterial("Chrome");
        rust = scene->getMaterialManager()->createMaterial("Rust");
    }
    // The materials and the scene are released while the shader manager is still registered. The
    // registration is then cleared, because the manager is a fixture member that dies with the
    // fixture.
    ~SurfaceMaterial() override
    {
        chrome.reset();
        rust.reset();
        scene.reset();
        EngineServices::set(EngineServices::shaders, static_cast<ShaderManager*>(nullptr));
    }

    // Reads the surface element as a scene's node reader does: with the scene set on the reader.
    void read(Surface& surface, const std::string& xml, Scene* readerScene, Scene* argumentScene = nullptr)
    {
        std::istringstream in(xml + "\n");
        Deserializer deserializer(in);
        // The reader's scene is one of two ways a name can resolve. The other is the scene passed
        // to deserialize, which may be null.
        deserializer.setScene(readerScene);
        // If this fails, ASSERT_TRUE returns only from this helper, not from the calling test.
        ASSERT_TRUE(deserializer.enter("Surface"));
        surface.deserialize(argumentScene, deserializer);
        deserializer.leave();
        deserializer.clearScene();
    }

    // Collects the sub-surface materials in list order, so entry k belongs to the k-th SubSurface
    // element read.
    static std::vector<SharedPtr<Material>> subMaterials(Surface& surface)
    {
        std::vector<SharedPtr<Material>> materials;
        for (auto it = surface.subSurfacesBegin(); it != surface.subSurfacesEnd(); ++it) {
            materials.push_back((*it)->getMaterial());
        }
        return materials;
    }

    // Declared first, so it is constructed before the shader manager and the scene and destroyed
    // after them.
    RecordingEngine engine;
    ShaderManager shaders;
    SharedPtr<Scene> scene;
    SharedPtr<Material> chrome;
    SharedPtr<Material> rust;
};

// The surface names Chrome. Its three sub-surfaces cover a name the scene holds, a name it lacks,
// and no name at all.
const char* const kTwoParts =
    "<Surface NumVertices=\"3\" NumIndices=\"0\" Material=\"Chrome\">\n"
    "  <SubSurface Material=\"Rust\"><Indices/></SubSurface>\n"
    "  <SubSurface Material=\"Ghost\"><Indices/></SubSurface>\n"
    "  <SubSurface><Indices/></SubSurface>\n"
    "</Surface>";

TEST_F(SurfaceMaterial, NamesResolveThroughTheSceneBeingRead)
{
    struct Case
    {
        const char* what;
        bool readerScene;
        bool argumentScene;
        bool resolved;
    };
    // Either scene route resolves the names. With neither, even Chrome and Rust come back empty.
    const Case cases[] = {
        {"scene set on the reader", true, false, true},
        {"scene handed to the reader only", false, true, true},
        {"no scene at all", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surface's own index array is created before reading, and the sub-surfaces' indices
        // join it afterwards.
        LineList surface("Lines", 0, 0);
        surface.createIndices();
        ASSERT_NO_THROW(read(surface, kTwoParts, c.readerScene ? scene.get() : nullptr,
                             c.argumentScene ? scene.get() : nullptr));

        EXPECT_EQ(surface.getMaterial().get(), c.resolved ? chrome.get() : nullptr);
        const std::vector<SharedPtr<Material>> parts = subMaterials(surface);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].get(), c.resolved ? rust.get() : nullptr);
        EXPECT_TRUE(parts[1].isNull()) << "a name the scene does not hold";
        EXPECT_TRUE(parts[2].isNull()) << "no name";
    }
}

TEST_F(SurfaceMaterial, NoMaterialFileIsLoadedForAName)
{
    // A readable material file of the missing name lies in the working folder.
    std::ofstream("Ghost") << "<Material><Ambient R=\"1\" G=\"0\" B=\"0\" A=\"1\"/></Material>\n";
    LineList surface("Lines", 0, 0);
    surface.createIndices();
    // Only the reader scene is set, and Ghost is not among its materials.
    read(surface, kTwoParts, scene.get());
    EXPECT_TRUE(subMaterials(surface)[1].isNull());
    EXPECT_TRUE(scene->getMaterialManager()->lookup("Ghost").isNull()) << "the scene's cache is unchanged";
}

TEST_F(SurfaceMaterial, SurfaceWithoutANameKeepsItsMaterial)
{
    // The surface reads "Material" only when present and not empty; a sub-surface always.
    for (const char* xml : {"<Surface NumVertices=\"3\"/>", "<Surface Material=\"\"/>"}) {
        SCOPED_TRACE(xml);
        LineList surface("Lines", 0, 0);
        // Rust is set beforehand, so a material left untouched can be told apart from one
        // overwritten by an empty lookup.
        surface.setMaterial(rust);
        read(surface, xml, scene.get());
        EXPECT_EQ(surface.getMaterial().get(), rust.get());
    }
    LineList surface("Lines", 0, 0);
    surface.createIndices();
    SubSurface* part = surface.addSubSurface();
    part->setMaterial(rust);
    part->createIndices();
    std::istringstream in("<SubSurface><Indices/></SubSurface>\n");
    Deserializer deserializer(in);
    deserializer.setScene(scene.get());
    ASSERT_TRUE(deserializer.enter("SubSurface"));
    // A null argument scene still resolves through the reader's scene. With no name, the lookup is
    // empty and replaces Rust.
    part->deserialize(nullptr, deserializer);
    EXPECT_TRUE(part->getMaterial().isNull()) << "a sub-surface without a name stores the empty lookup";
}

TEST_F(SurfaceMaterial, WrittenNamesReadBackAsTheSceneMaterials)
{
    // Chrome and Rust are both names the scene holds. Reading the written text into a fresh
    // surface must give back the scene's own pointers, not new materials.
    SharedPtr<TriangleList> source = makeTriangles("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    source->setMaterial(chrome);
    SubSurface* part = source->addSubSurface();
    part->createIndices();
    part->setMaterial(rust);
    std::ostringstream out;
    {
        Serializer serializer(out);
        serializer.write("Surface", *source);
        serializer.flush();
    }

    SharedPtr<TriangleList> target = makeTriangles("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Only the reader scene is set, as a scene's node reader does.
    read(*target, out.str(), scene.get());
    EXPECT_EQ(target->getMaterial().get(), chrome.get());
    const std::vector<SharedPtr<Material>> parts = subMaterials(*target);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].get(), rust.get());
}

}  // namespace
