// The content the scene effects load: the three scene files with their Hedra models, the meshes
// closed and wound outwards with one index per vertex, every material with its maps, and the
// ".surf" files written back byte for byte by the engine's surface writer.
#include "Kova_EffectTestSupport.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Zelk3D::KovaTest {
namespace {

// Pairs a scene file with the node name its model must have; the test also expects the model's
// surface to carry the same name.
struct SceneCase
{
    const char* file;
    const char* model;
};

// The first test requires the three surfaces to have different vertex counts, so a scene that
// holds another scene's Hedra model fails.
const SceneCase kScenes[] = {{".\\scenes\\environment.xml", "Hedra03"},
                             {".\\scenes\\squidy2.xml", "Hedra02"},
                             {".\\scenes\\squidy1.xml", "Hedra01"}};

// Starts the engine before loading, and the callers assert that the result is valid, so the node
// found under the model's name must be a Model.
SharedPtr<Model> loadModel(const SceneCase& c)
{
    startEffectEngine();
    SharedPtr<Scene> scene = SceneManager::instance().loadScene(c.file);
    return dynamicPtrCast<Model>(scene->findNode(c.model));
}

TEST(SceneContent, EachSceneHoldsItsModelClosedAndWoundOutwards)
{
    std::set<int> vertexCounts;
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.file);
        SharedPtr<Model> model = loadModel(c);
        ASSERT_TRUE(model.isValid());
        ASSERT_TRUE(model->hasSurface());
        const TriangleList* surface = dynamic_cast<const TriangleList*>(model->getSurface().get());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->getName(), c.model);
        // Either no texture index list or an empty one: the single index list then addresses
        // positions, normals and UVs alike.
        EXPECT_FALSE(surface->hasTexIndices() && !surface->texIndices().empty());
        ASSERT_TRUE(surface->hasNormals());
        ASSERT_TRUE(surface->hasUVCoords(0));
        vertexCounts.insert(surface->numVertices());
        // Every edge, by vertex index, on exactly two triangles, once in each direction.
        std::map<std::pair<int, int>, int> directed;
        double volume = 0;
        for (int t = 0; t < surface->numTriangles(); ++t) {
            int v[3];
            for (int k = 0; k < 3; ++k) v[k] = surface->indices()[3 * t + k];
            // A triangle that repeats an index would add a self-edge and would not close the mesh.
            ASSERT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]);
            for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
            const Vector3& a = surface->vertices()[v[0]];
            const Vector3& b = surface->vertices()[v[1]];
            const Vector3& cc = surface->vertices()[v[2]];
            // Each term is six times the signed volume of the tetrahedron between the origin and
            // the triangle, so the sum is six times the enclosed volume, and it is positive only
            // for outward winding. For example, a = (1,0,0), b = (0,1,0), c = (0,0,1) gives
            // (b−a)×(c−a) = (1,1,1), and its dot product with a is 1 > 0.
            volume += double((b - a).cross(cc - a).dot(a));
        }
        // Each directed edge appears once, and its reverse also appears once. This means every
        // edge borders exactly two triangles that traverse it in opposite directions, so the mesh
        // is closed and consistently wound.
        for (const auto& [edge, count] : directed) {
            ASSERT_EQ(count, 1);
            const auto back = directed.find({edge.second, edge.first});
            ASSERT_TRUE(back != directed.end() && back->second == 1);
        }
        // (b − a) × (c − a) points outwards, as the engine's face normals take it.
        EXPECT_GT(volume, 0.0);
        // Each vertex normal must point away from the model's origin.
        for (int v = 0; v < surface->numVertices(); ++v) {
            EXPECT_GT(surface->normals()[v].dot(surface->vertices()[v]), 0.0f) << v;
        }
    }
    // Three distinct counts confirm that each scene loaded its own mesh.
    EXPECT_EQ(vertexCounts.size(), 3u);
}

TEST(SceneContent, SurfaceFilesRoundTripThroughTheEngineWriter)
{
    startEffectEngine();
    for (const char* name : {"Hedra01", "Hedra02", "Hedra03"}) {
        SCOPED_TRACE(name);
        // A size above 100 bytes rules out an empty or truncated file before the round trip.
        const std::string original = TestSupport::readFile(std::string("scenes/") + name + ".surf");
        ASSERT_GT(original.size(), 100u);
        TriangleList surface(name, 0, 0);
        {
            std::istringstream in(original);
            BinaryDeserializer reader(in);
            reader.readChunk(SURFACE_FILE_CHUNK, surface);
        }
        std::ostringstream out;
        {
            BinarySerializer writer(out);
            writer.writeChunk(SURFACE_FILE_CHUNK, surface);
        }
        EXPECT_EQ(out.str(), original);
        EXPECT_GT(surface.vertices().size(), 0);
        // Normals and first-set UVs are per vertex, so all three arrays have the same length.
        EXPECT_EQ(surface.vertices().size(), surface.normals().size());
        EXPECT_EQ(surface.vertices().size(), surface.uvCoords(0).size());
    }
}

TEST(SceneContent, EveryMaterialLoadsWithItsMaps)
{
    startEffectEngine();
    SharedPtr<Scene> scene = SceneManager::instance().createScene("MaterialCheck");
    // Each row holds a material file, the prefix of its map files, and the expected culling. Only
    // "green" is drawn two-sided. The prefix differs from the file name in case only, e.g.
    // "Tunnel" uses "tunnel".
    const struct
    {
        const char* file;
        const char* maps;
        CullMode cull;
    } materials[] = {{"environment", "environment", CULLMODE_CW}, {"squid", "squid", CULLMODE_CW},
                     {"plane", "plane", CULLMODE_CW},             {"ugly", "ugly", CULLMODE_CW},
                     {"green", "green", CULLMODE_NONE},           {"Tunnel", "tunnel", CULLMODE_CW},
                     {"Sphere", "sphere", CULLMODE_CW},           {"Harmonics", "harmonics", CULLMODE_CW},
                     {"Plasma", "plasma", CULLMODE_CW}};
    for (const auto& m : materials) {
        SCOPED_TRACE(m.file);
        const std::string path = std::string(".\\materials\\") + m.file + ".xml";
        SharedPtr<Material> material = scene->getMaterialManager()->getMaterial(path);
        // Read from the file: the manager caches only what it read.
        EXPECT_TRUE(scene->getMaterialManager()->lookup(path).isValid());
        EXPECT_EQ(material->getBlendMode(), BLENDMODE_ADD);
        EXPECT_EQ(material->getCullMode(), m.cull);
        // For example, "Tunnel" expects tunnel_color.jpg as its diffuse layer and
        // tunnel_normal.png as its normal layer.
        const std::pair<int, std::string> layers[] = {{MAPTYPE_DIFFUSE, std::string(m.maps) + "_color.jpg"},
                                                      {MAPTYPE_NORMAL, std::string(m.maps) + "_normal.png"}};
        for (const auto& [slot, name] : layers) {
            SharedPtr<Texture> texture = material->getLayerTexture(slot);
            ASSERT_TRUE(texture.isValid());
            EXPECT_EQ(texture->getName(), name);
            const Texture2D* picture = dynamic_cast<const Texture2D*>(texture.get());
            ASSERT_NE(picture, nullptr);
            ASSERT_FALSE(picture->images().empty());
            EXPECT_EQ(picture->width(), 256);
            EXPECT_EQ(picture->height(), 256);
            // The texture must not be the manager's error texture, which rules out a failed image
            // load even though a texture object exists.
            EXPECT_NE(texture.get(), getTextureManager()->getErrorTexture().get());
        }
    }
}

}  // namespace
}  // namespace Zelk3D::KovaTest
