// Scene rendering on the recording render context: the lights' shadow volumes and their lists,
// the renderer's scene passes, the matrix and light uploads, and the debug-line batch.
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Shader/Z3D_Shader.h"
#include "Common/Shader/Z3D_ShaderBase.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {
namespace {

// Lines of the process's log.
std::vector<std::string> loggedLines()
{
    // Reads the whole log file again on every call. Tests take the line count before an action and
    // look only at the lines added after it.
    std::vector<std::string> lines;
    std::istringstream in(readFile("log.txt"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::size_t loggedLineCount()
{
    return loggedLines().size();
}

std::vector<std::string> linesLoggedSince(std::size_t skip)
{
    std::vector<std::string> lines = loggedLines();
    // std::min keeps erase inside the vector when skip is larger than the number of lines read.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())));
    return lines;
}

// A closed cube of edge 2 about the origin: 8 shared vertices, 12 triangles wound so that
// their face normals point outwards, with face normals and edges built for the silhouette.
SharedPtr<TriangleList> makeCube(const std::string& name)
{
    // The cube has 8 shared vertices and 12 triangles, so its index array holds 36 entries.
    SharedPtr<TriangleList> cube = getGeometryManager()->createTriangleList(name, 8, 12);
    cube->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS, false);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 4 sets x, bit 2 sets y, bit 1 sets z. For example,
        // i = 6 is (1, 1, -1). So "index & 2" in the tests below means the vertex lies on the top
        // face, y = +1.
        cube->vertices()[i] = Vector3((i & 4) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 1) ? 1.0f : -1.0f);
    }
    // Each face as a loop of four corners; the winding is turned round where it points inwards.
    const int faces[6][4] = { { 4, 6, 7, 5 }, { 0, 1, 3, 2 }, { 2, 3, 7, 6 },
                              { 0, 4, 5, 1 }, { 1, 5, 7, 3 }, { 0, 2, 6, 4 } };
    int k = 0;
    for (const auto& f : faces) {
        const Vector3 a = cube->vertices()[f[0]];
        // The face normal is the cross product of two edges from the first corner. Since the cube
        // is centred on the origin, a positive dot product with that corner means the normal
        // points outwards. Face {4,6,7,5}: (0,2,0)×(0,2,2) = (4,0,0), and its dot with (1,-1,-1)
        // is 4, so the face points out.
        const Vector3 normal = (cube->vertices()[f[1]] - a).cross(cube->vertices()[f[2]] - a);
        const bool outwards = normal.dot(a) > 0.0f;
        // When the face points inwards, swapping its second and fourth corners reverses the loop's
        // winding.
        const int loop[4] = { f[0], outwards ? f[1] : f[3], f[2], outwards ? f[3] : f[1] };
        // Each quad becomes the triangles (0,1,2) and (0,2,3) of its loop, six indices per face.
        for (int index : { loop[0], loop[1], loop[2], loop[0], loop[2], loop[3] }) {
            cube->indices()[k++] = static_cast<std::uint16_t>(index);
        }
    }
    // Face normals and the edge list are what the shadow volume's silhouette search reads, so they
    // must be built after the indices are filled.
    cube->computeNormals();
    cube->computeFaceNormals();
    cube->buildEdges();
    return SharedPtr<TriangleList>(cube);
}

class SceneRenderTest : public TextEngineFixture
{
protected:
    void SetUp() override
    {
        TextEngineFixture::SetUp();
        scene = Scene::create("Stage");
        caster = scene->root()->createModel("Caster", SharedPtr<Surface>(makeCube("CasterCube")));
        floor = scene->root()->createPlane("Floor", 20.0f, 20.0f);
        // The floor is created with shadow casting off, so only the caster cube ever gets shadow
        // volumes.
        floor->setCastShadow(false);
        light1 = scene->root()->createPointLight("Light1");
        light1->setPosition(0.0f, 10.0f, 0.0f);
        light2 = scene->root()->createPointLight("Light2");
        light2->setPosition(5.0f, 10.0f, 0.0f);
        camera = scene->root()->createCamera("Eye");
        scene->setActiveCamera(camera);
        // Updating the scene here applies the lights' and models' positions before any test reads
        // them.
        scene->update();
        // The recording context compiles nothing, so the slots under test get declarations by
        // hand: the registers the engine's shader files give them.
        for (const char* name : { "Ambient", "Shadow", "Interaction" }) {
            ShaderPair& pair = *shaders->getShader(name);
            pair.lightAmbient.setFragmentDecl(&lightAmbientDecl);
            pair.osLightPosition.setVertexDecl(&osLightPositionDecl);
            pair.lightInvRange.setFragmentDecl(&lightInvRangeDecl);
        }
        Material& material = *scene->getMaterialManager()->getDefaultMaterial();
        // The default material is uploaded so that its ambient shader exists and can receive the
        // same hand-made declaration.
        material.upload();
        material.getAmbientShader()->lightAmbient.setFragmentDecl(&lightAmbientDecl);
    }

    void TearDown() override
    {
        // The declarations are members of this fixture, so they are taken back out of the shared
        // shader pairs before the fixture is destroyed.
        for (const char* name : { "Ambient", "Shadow", "Interaction" }) {
            ShaderPair& pair = *shaders->getShader(name);
            pair.lightAmbient.setFragmentDecl(nullptr);
            pair.osLightPosition.setVertexDecl(nullptr);
            pair.lightInvRange.setFragmentDecl(nullptr);
        }
        scene->getMaterialManager()->getDefaultMaterial()->getAmbientShader()->lightAmbient.setFragmentDecl(nullptr);
        // All held shared pointers are dropped before the scene and the scene manager are cleared.
        camera = SharedPtr<Camera>();
        light1 = light2 = SharedPtr<Light>();
        caster = floor = SharedPtr<Model>();
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
        TextEngineFixture::TearDown();
    }

    // The calls of one scene render, from a clean transcript.
    std::vector<std::string> renderOnce()
    {
        // Clearing first means the transcript holds only the calls made by this one render.
        device->clearCalls();
        scene->render();
        return device->transcript();
    }

    static int count(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    static std::vector<ShadowVolume*> lightList(Light& light)
    {
        std::vector<ShadowVolume*> list;
        // Each shadow volume sits in two linked lists, one per light and one per caster. These
        // helpers walk the light's list and the caster's list.
        for (ShadowVolume* v = light.getFirstShadowVolume(); v; v = v->getNextInLight()) {
            list.push_back(v);
        }
        return list;
    }

    static std::vector<ShadowVolume*> casterList(Model& model)
    {
        std::vector<ShadowVolume*> list;
        for (ShadowVolume* v = model.getFirstShadowVolume(); v; v = v->getNextInCaster()) {
            list.push_back(v);
        }
        return list;
    }

    // These registers appear in the expected transcripts below: fragment constant 4 for the
    // ambient light, vertex constant 33 for the object-space light position, and fragment constant
    // 9 for the inverse range.
    ShaderConstant lightAmbientDecl{ "lightAmbient", VARTYPE_VECTOR4, 4 };
    ShaderConstant osLightPositionDecl{ "osLightPosition", VARTYPE_VECTOR4, 33 };
    ShaderConstant lightInvRangeDecl{ "lightInvRange", VARTYPE_FLOAT, 9 };
    SharedPtr<Scene> scene;
    SharedPtr<Model> caster;
    SharedPtr<Model> floor;
    SharedPtr<Light> light1;
    SharedPtr<Light> light2;
    SharedPtr<Camera> camera;
};

// --- Interactions and volume lists ---------------------------------------------------------------

TEST_F(SceneRenderTest, FindInteractionsLinksOneVolumePerCasterIntoBothLists)
{
    SharedPtr<Model> second = scene->root()->createModel("Second", SharedPtr<Surface>(makeCube("SecondCube")));
    // The log length is noted first, so that only lines written by this search are checked.
    const std::size_t before = loggedLineCount();
    light1->findInteractions();
    const std::vector<std::string> logged = linesLoggedSince(before);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("Finding interactions for light: Light1"), std::string::npos);
    // Two interactions are found, for the cube and Second. The floor does not cast shadows, so it
    // gets no volume.
    EXPECT_NE(logged[1].find("Found 2 interactions"), std::string::npos);

    const std::vector<ShadowVolume*> volumes = lightList(*light1);
    ASSERT_EQ(volumes.size(), 2u);
    // The light's list follows the order in which the models were created.
    EXPECT_EQ(volumes[0]->getCaster(), caster.get());
    EXPECT_EQ(volumes[1]->getCaster(), second.get());
    EXPECT_EQ(volumes[1]->getPreviousInLight(), volumes[0]);
    EXPECT_EQ(casterList(*caster), (std::vector<ShadowVolume*>{ volumes[0] }));
    EXPECT_TRUE(casterList(*floor).empty());

    // A second search adds a second set: at the end of the light's list, at the caster's head.
    light1->findInteractions();
    // After the second search the light has four volumes, and the caster's list begins with the
    // newest one.
    const std::vector<ShadowVolume*> twice = lightList(*light1);
    ASSERT_EQ(twice.size(), 4u);
    EXPECT_EQ(casterList(*caster), (std::vector<ShadowVolume*>{ twice[2], twice[0] }));
    EXPECT_EQ(twice[0]->getPreviousInCaster(), twice[2]);

    // The other light's volumes share the caster's list.
    light2->findInteractions();
    // The caster's list holds light1's two volumes plus light2's one, three in all.
    EXPECT_EQ(casterList(*caster).size(), 3u);
}

TEST_F(SceneRenderTest, LightThatCastsNoShadowsFindsNothingAndLogsNothing)
{
    light1->disableShadowCasting();
    const std::size_t before = loggedLineCount();
    light1->findInteractions();
    // A light without shadow casting writes no log line and links no volume into either list.
    EXPECT_TRUE(linesLoggedSince(before).empty());
    EXPECT_EQ(light1->getFirstShadowVolume(), nullptr);
    EXPECT_EQ(caster->getFirstShadowVolume(), nullptr);
}

TEST_F(SceneRenderTest, RemovingTheLightOrTheCastShadowFlagUnlinksBothLists)
{
    SharedPtr<Model> second = scene->root()->createModel("Second", SharedPtr<Surface>(makeCube("SecondCube")));
    // The scene-wide search runs for both lights, giving each light two volumes and each caster
    // two, one per light.
    scene->findInteractions();
    ASSERT_EQ(lightList(*light1).size(), 2u);
    ASSERT_EQ(casterList(*caster).size(), 2u);

    // The caster leaves both lights' lists; the other caster keeps its volumes.
    caster->setCastShadow(false);
    EXPECT_EQ(caster->getFirstShadowVolume(), nullptr);
    ASSERT_EQ(lightList(*light1).size(), 1u);
    ASSERT_EQ(lightList(*light2).size(), 1u);
    EXPECT_EQ(lightList(*light1)[0]->getCaster(), second.get());
    // After the cube leaves, Second's volume is the head of light1's list, so nothing comes before
    // it.
    EXPECT_EQ(lightList(*light1)[0]->getPreviousInLight(), nullptr);

    // Removing a light takes its volumes out of the casters' lists.
    Node& root = *scene->root();
    // removeLight takes an iterator into the root node's lights, so light2's position is looked up
    // first.
    auto position = std::find_if(root.lightsBegin(), root.lightsEnd(),
                                 [&](const SharedPtr<Light>& l) { return l.get() == light2.get(); });
    ASSERT_NE(position, root.lightsEnd());
    ShadowVolume* kept = lightList(*light1)[0];
    root.removeLight(position);
    EXPECT_EQ(light2->getFirstShadowVolume(), nullptr);
    // Second keeps only light1's volume, which is now the head of its list.
    EXPECT_EQ(casterList(*second), (std::vector<ShadowVolume*>{ kept }));
    EXPECT_EQ(kept->getPreviousInCaster(), nullptr);
}

// --- Shadow volumes ------------------------------------------------------------------------------

TEST_F(SceneRenderTest, CubeSidesJoinEachSilhouetteEdgeToItsCopy)
{
    light1->findInteractions();
    ShadowVolume& volume = *light1->getFirstShadowVolume();
    // update is what builds the silhouette edges and the side and cap indices.
    volume.update();
    // Lit from straight above, the silhouette is the rim of the top face.
    const std::vector<Edge>& edges = volume.getEdges();
    // Lit from straight above, only the top face faces the light, so its four rim edges form the
    // silhouette.
    ASSERT_EQ(edges.size(), 4u);
    SubSurface& sides = *volume.getSides();
    ASSERT_EQ(sides.indices().size(), 24);
    // Each edge gives two side triangles, (a, b, b+8) and (a, b+8, a+8). Index +8 is the extruded
    // copy of a vertex, so four edges give 24 indices.
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const int a = edges[e].first;
        const int b = edges[e].second;
        EXPECT_TRUE((a & 2) && (b & 2)) << "edge " << a << "-" << b << " is not on the top face";
        const std::vector<int> expected = { a, b, b + 8, a, b + 8, a + 8 };
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(sides.indices()[static_cast<std::int32_t>(6 * e + k)], expected[k]);
        }
    }
    EXPECT_EQ(sides.numPrimitives(), 8);
    EXPECT_EQ(sides.numVertices(), 8);
    EXPECT_EQ(sides.minIndex(), 0);
    EXPECT_FALSE(sides.isUploaded());
    // Caps: the five faces turned away from the light, once at the caster (turned inwards) and
    // once at their extruded copies; the lit top face is in neither.
    ASSERT_NE(volume.getCaps(), nullptr);
    const SubSurface& caps = *volume.getCaps();
    // 20 cap triangles: five unlit faces, two triangles each, once at the caster and once
    // extruded.
    EXPECT_EQ(caps.numPrimitives(), 20);
    for (std::int32_t t = 0; t < caps.numPrimitives(); ++t) {
        int extruded = 0, onTop = 0;
        for (std::int32_t k = 3 * t; k < 3 * t + 3; ++k) {
            const int index = caps.indices()[k];
            // An index of 8 or more is an extruded copy. Bit 2 of the index modulo 8 is the
            // vertex's y bit, so a triangle with all three corners on top would come from the lit
            // face.
            extruded += index >= 8;
            onTop += (index % 8) & 2 ? 1 : 0;
        }
        EXPECT_TRUE(extruded == 0 || extruded == 3) << "cap triangle " << t;
        EXPECT_LT(onTop, 3) << "cap triangle " << t;
    }
}

TEST_F(SceneRenderTest, VolumeRebuildsOnTheFirstAndThirdUpdateButNotTheSecond)
{
    light1->findInteractions();
    ShadowVolume& volume = *light1->getFirstShadowVolume();
    volume.update();
    const std::vector<Edge> first = volume.getEdges();
    // From beside the cube the silhouette changes; the second call keeps the old sides.
    light1->setPosition(10.0f, 0.5f, 0.3f);
    scene->update();
    volume.update();
    // After the second update the edges still match those from straight above, even though the
    // light has moved. Only the third update rebuilds them.
    EXPECT_EQ(volume.getUpdateCount(), 2);
    EXPECT_EQ(volume.getEdges(), first);
    volume.update();
    EXPECT_NE(volume.getEdges(), first);
}

TEST_F(SceneRenderTest, OpenSurfaceWithoutSilhouetteGetsEmptySidesThatAreNotDrawn)
{
    // The single triangle's three edges each belong to one face only, so the silhouette search
    // finds no edge to extrude.
    SharedPtr<TriangleList> single = getGeometryManager()->createTriangleList("Single", 3, 1);
    single->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    single->vertices()[1] = Vector3(1.0f, 0.0f, 0.0f);
    single->vertices()[2] = Vector3(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        single->indices()[i] = static_cast<std::uint16_t>(i);
    }
    single->computeFaceNormals();
    single->buildEdges();
    caster->setSurface(SharedPtr<Surface>(single));
    light1->findInteractions();
    // light2 is disabled so that the object and polygon counts cover light1's volume alone.
    light2->disable();
    const std::vector<std::string> calls = renderOnce();
    ShadowVolume& volume = *light1->getFirstShadowVolume();
    ASSERT_NE(volume.getSides(), nullptr);
    EXPECT_EQ(volume.getSides()->indices().size(), 0);
    EXPECT_EQ(volume.getSides()->numPrimitives(), 0);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_SHADOWVOLUME), 1);
    // The triangle faces away from the light: it caps the volume at the caster and extruded.
    EXPECT_EQ(renderer->getPolygonCount(POLYGONTYPE_SHADOWVOLUME), 2);
    // Empty sides are never drawn, although the caps are counted.
    EXPECT_EQ(count(calls, "drawSubSurface(" + device->objectName(volume.getSides()) + ")"), 0);
}

// The test that lets a volume skip its caps: a light above a unit sphere at height 3, whose
// shadow reaches 10 / sqrt(48) = 1.443 from the axis on the ground.
TEST(ShadowVolumeReach, BallsInsideTheCastersShadowAndBesideIt)
{
    struct Case
    {
        const char* what;
        Vector3 light;
        Vector3 point;
        float radius;
        bool reaches;
    };
    // A light at height 10 sees the unit sphere at height 3 from 7 away, so the shadow's edge at
    // the ground is 10/sqrt(48) = 1.443 from the axis. The points at 1.40 and 1.50 fall on either
    // side of it. Height 6 is above the sphere's top at 4.
    const Vector3 above(0, 10, 0);
    const Case cases[] = {
        { "under the caster", above, Vector3(0, 0, 0), 0.0f, true },
        { "far down the shadow", above, Vector3(0, -100, 0), 0.0f, true },
        { "inside the shadow's edge", above, Vector3(1.40f, 0, 0), 0.0f, true },
        { "outside the shadow's edge", above, Vector3(1.50f, 0, 0), 0.0f, false },
        { "between the light and the caster", above, Vector3(0, 6, 0), 0.0f, false },
        { "behind the light", above, Vector3(0, 20, 0), 0.0f, false },
        { "beside the caster", above, Vector3(2.5f, 3, 0), 0.0f, false },
        { "beside it with a ball that reaches it", above, Vector3(2.5f, 3, 0), 2.0f, true },
        { "light inside the caster's sphere", Vector3(0, 3.5f, 0), Vector3(50, 50, 50), 0.0f, true },
    };
    const BoundSphere caster(Vector3(0, 3, 0), 1.0f);
    for (const Case& c : cases) {
        EXPECT_EQ(ShadowVolume::mayReach(c.light, caster, c.point, c.radius), c.reaches) << c.what;
    }
}

// A factory toroid repeats its first ring and first side as seam vertices of their own: the
// silhouette still closes, every corner where it runs in being left as often as it is reached.
TEST_F(SceneRenderTest, ToroidSilhouetteClosesAcrossItsSeams)
{
    struct Case
    {
        const char* what;
        Vector3 light;
    };
    // Lights that put the silhouette across the ring seam (at +x) and along the side seam (the
    // outer equator).
    const Case cases[] = {{"above the seam ring", Vector3(12.0f, 0.5f, 6.0f)},
                          {"over the axis", Vector3(0.0f, 0.0f, 20.0f)},
                          {"in the plane", Vector3(30.0f, 5.0f, 0.0f)}};
    caster->setSurface(SharedPtr<Surface>(getGeometryManager()->createToroid("Ring", 20, 12, 4.0f, 1.5f, true)));
    light2->disable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light1->setPosition(c.light);
        scene->update();
        // The volume is built directly for this caster and light, not found through
        // findInteractions, and it goes away at the end of each case.
        ShadowVolume volume(scene.get(), caster.get(), light1.get());
        volume.update();
        ASSERT_FALSE(volume.getEdges().empty());
        const VertexArray& p = caster->getSurface()->vertices();
        // Endpoints compared by position, to a millionth of the torus's size.
        const auto key = [&](int i) {
            return std::make_tuple(std::lround(p[i].x * 1e5f), std::lround(p[i].y * 1e5f), std::lround(p[i].z * 1e5f));
        };
        std::map<std::tuple<long, long, long>, int> balance;
        // Each edge counts +1 at its start and -1 at its end, so every corner of a closed loop
        // sums to zero. For example, A→B→C→A gives A +1−1, B −1+1 and C −1+1.
        for (const Edge& e : volume.getEdges()) {
            ++balance[key(e.first)];
            --balance[key(e.second)];
        }
        for (const auto& corner : balance) {
            EXPECT_EQ(corner.second, 0) << "open at " << std::get<0>(corner.first) << "," << std::get<1>(corner.first)
                                        << "," << std::get<2>(corner.first);
        }
    }
}

TEST_F(SceneRenderTest, CasterTooLargeForSixteenBitVolumeIndicesIsRefused)
{
    // 32769 vertices is one over the limit. Extruded copies sit at index + vertex count, so 32768
    // vertices need indices up to 65535, the largest 16-bit value.
    SharedPtr<TriangleList> big = getGeometryManager()->createTriangleList("Big", 32769, 1);
    big->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    caster->setSurface(SharedPtr<Surface>(big));
    light1->findInteractions();
    try {
        // The refusal comes from updating the volume, not from finding the interaction.
        light1->getFirstShadowVolume()->update();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Shadow caster Caster has 32769 vertices; a shadow volume takes at most 32768");
    }
}

TEST_F(SceneRenderTest, CasterWithDynamicPositionsIsRefused)
{
    SharedPtr<TriangleList> moving = getGeometryManager()->createTriangleList("Moving", 3, 1);
    moving->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, true);
    caster->setSurface(SharedPtr<Surface>(moving));
    light1->findInteractions();
    try {
        light1->getFirstShadowVolume()->update();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Shadow caster Caster has no static positions to extrude its shadow volume from");
    }
}

// The editor can give a model any surface of the geometry manager: a batch of the text or 2-D
// layer (dynamic positions, a material never registered for the scene passes) draws with the
// default material and casts no shadow, said once per light; the frames go on, and the cube
// given back casts again.
TEST_F(SceneRenderTest, ACasterGivenABatchOfThe2DLayerDrawsWithoutShadowAndTheFramesGoOn)
{
    SharedPtr<TriangleList> batch = getGeometryManager()->createTriangleList("Batch", 3, 1);
    batch->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, true);
    SharedPtr<Material> overlay(new Material("Quad"));
    overlay->setShader("Font");
    batch->setMaterial(overlay);
    const SharedPtr<Surface> cube = caster->getSurface();
    // Interactions are found while the cube is still the surface, so each light already has a
    // volume for the caster before the batch replaces it.
    scene->findInteractions();
    caster->setSurface(SharedPtr<Surface>(batch));
    const std::size_t mark = loggedLineCount();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NO_THROW(renderOnce()) << frame;
    }
    const std::vector<std::string> lines = linesLoggedSince(mark);
    // Three frames with two lights give only two log lines: the warning is written once per light,
    // not once per frame.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Shadow caster Caster has no static positions to extrude its shadow "
                                                 "volume from; it casts no shadow") != std::string::npos;
                            }),
              2);
    for (Light* light : { light1.get(), light2.get() }) {
        ASSERT_NE(light->getFirstShadowVolume(), nullptr);
        // Each volume stays linked into its light's list but builds no sides.
        EXPECT_EQ(light->getFirstShadowVolume()->getSides(), nullptr);
    }

    caster->setSurface(cube);
    renderOnce();
    renderOnce();
    ASSERT_NE(light1->getFirstShadowVolume()->getSides(), nullptr);
    EXPECT_FALSE(light1->getFirstShadowVolume()->getEdges().empty());
}

// --- Scene passes --------------------------------------------------------------------------------

// Follows the stencil and depth-clamp switches through a transcript and checks them at each draw.
struct DrawStates
{
    int volumeDraws = 0;
    int volumeDrawsWithStencilAndClamp = 0;
    bool stencilAtEnd = true;
    bool clampAtEnd = true;
};

DrawStates followStates(const std::vector<std::string>& calls)
{
    DrawStates states;
    bool stencil = false;
    bool clamp = false;
    for (const std::string& call : calls) {
        // rfind at position 0 tests whether the call starts with the given prefix. The argument
        // decides the tracked state.
        if (call.rfind("setStencilEnabled(", 0) == 0) {
            stencil = call == "setStencilEnabled(true)";
        } else if (call.rfind("setDepthClampEnabled(", 0) == 0) {
            clamp = call == "setDepthClampEnabled(true)";
        } else if (call.rfind("drawSubSurface(", 0) == 0) {
            ++states.volumeDraws;
            states.volumeDrawsWithStencilAndClamp += stencil && clamp ? 1 : 0;
        }
    }
    states.stencilAtEnd = stencil;
    states.clampAtEnd = clamp;
    return states;
}

TEST_F(SceneRenderTest, TwoLightsDrawVolumesAndLitPassesWithTheStencilClearedBeforeTheSecondOnly)
{
    scene->findInteractions();
    const std::vector<std::string> calls = renderOnce();
    // Only one stencil clear is made: the first light of a frame needs none, and the second does.
    EXPECT_EQ(count(calls, "clear(false, false, 0, true)"), 1);
    // Both stencil passes' states, in the order applyPass gives them.
    EXPECT_EQ(count(calls, "setStencilOps(32, 4, 32)"), 2);
    EXPECT_EQ(count(calls, "setAcwStencilOps(32, 1, 32)"), 2);
    EXPECT_GE(count(calls, "setStencilFunction(5)"), 2);
    const DrawStates states = followStates(calls);
    EXPECT_EQ(states.volumeDraws, 4);  // sides and caps of one caster for each light
    EXPECT_EQ(states.volumeDrawsWithStencilAndClamp, 4);
    EXPECT_FALSE(states.clampAtEnd);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_LIGHT), 2);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_SHADOWVOLUME), 2);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_MODEL), 6);  // two models in three passes
    EXPECT_EQ(renderer->getPass(), PASS_OVERLAY);
    // After the render the renderer's light list is empty and its camera is null, but the current
    // light is left at the last light drawn.
    EXPECT_EQ(renderer->getLights().size(), 0u);
    EXPECT_EQ(renderer->getCamera(), nullptr);
    EXPECT_EQ(renderer->getCurrentLight(), light2.get());

    // The light counter is per frame: a second scene in the frame clears before its first light.
    const std::vector<std::string> again = renderOnce();
    // Without endFrame the per-frame light counter keeps going, so this render's first light also
    // clears: two clears.
    EXPECT_EQ(count(again, "clear(false, false, 0, true)"), 2);
    // endFrame resets the counter, so the next render clears only once.
    renderer->endFrame();
    EXPECT_EQ(count(renderOnce(), "clear(false, false, 0, true)"), 1);
}

TEST_F(SceneRenderTest, StencilIsOnForEveryLitDrawAndOffAfterEachLitPass)
{
    scene->findInteractions();
    const std::vector<std::string> calls = renderOnce();
    auto isStencilSwitch = [](const std::string& c) { return c.rfind("setStencilEnabled(", 0) == 0; };
    int litPasses = 0;
    // Each "setStencilFunction(5)" marks the start of one lit pass.
    for (auto lit = calls.begin(); (lit = std::find(lit, calls.end(), "setStencilFunction(5)")) != calls.end(); ++lit) {
        ++litPasses;
        // Switched on with the pass, before its stencil function ...
        auto on = std::find_if(std::make_reverse_iterator(lit), calls.rend(), isStencilSwitch);
        ASSERT_NE(on, calls.rend());
        EXPECT_EQ(*on, "setStencilEnabled(true)");
        // ... and off once both models are lit.
        auto off = std::find_if(lit, calls.end(), isStencilSwitch);
        ASSERT_NE(off, calls.end());
        EXPECT_EQ(*off, "setStencilEnabled(false)");
        // Between the pass start and the switch-off, exactly the two models are drawn.
        EXPECT_EQ(std::count_if(lit, off, [](const std::string& c) { return c.rfind("drawSurface(", 0) == 0; }), 2);
    }
    EXPECT_EQ(litPasses, 2);
}

// Each case sets the renderer and light flags and lists the counts its render must show: lights
// counted, volume draws, stencil clears and model draws.
struct SwitchCase
{
    const char* name;
    bool lights;
    bool shadows;
    int technique;
    bool secondLightEnabled;
    int lightsCounted;
    int volumeDraws;
    int stencilClears;
    int models;
};

class SceneRenderSwitches : public SceneRenderTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SceneRenderSwitches, PassesFollowTheFlags)
{
    const SwitchCase& c = GetParam();
    scene->findInteractions();
    renderer->setLightsEnabled(c.lights);
    renderer->setShadowsEnabled(c.shadows);
    renderer->setShadowTechnique(c.technique);
    light2->setEnabled(c.secondLightEnabled);
    const std::vector<std::string> calls = renderOnce();
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_LIGHT), c.lightsCounted);
    EXPECT_EQ(followStates(calls).volumeDraws, c.volumeDraws);
    EXPECT_EQ(count(calls, "clear(false, false, 0, true)"), c.stencilClears);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_MODEL), c.models);
    // A disabled light adds no ambient light: one light gives its 0.5, two are capped at 1.
    const std::string ambient = c.secondLightEnabled ? "(1, 1, 1, 1)" : "(0.5, 0.5, 0.5, 0.5)";
    EXPECT_EQ(count(calls, "setFragmentShaderConstant(4, " + ambient + ")"), 1);
}

// With everything on: two models drawn in the ambient pass and in two lit passes make 6 model
// draws; sides and caps for two lights make 4 volume draws; and one clear before the second light.
// With one light disabled: 4 model draws, 2 volume draws and no clear. With lights off or
// technique 2: only the 2 ambient model draws.
INSTANTIATE_TEST_SUITE_P(Flags, SceneRenderSwitches,
                         ::testing::Values(SwitchCase{ "all", true, true, 0, true, 2, 4, 1, 6 },
                                           SwitchCase{ "lightsOff", false, true, 0, true, 0, 0, 0, 2 },
                                           SwitchCase{ "shadowsOff", true, false, 0, true, 2, 0, 0, 6 },
                                           SwitchCase{ "disabledLight", true, true, 0, false, 1, 2, 0, 4 },
                                           SwitchCase{ "techniqueTwo", true, true, 2, true, 0, 0, 0, 2 }),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(SceneRenderTest, AmbientOffKeepsDepthAndWireframeSetsTheFillMode)
{
    renderer->setAmbientEnabled(false);
    scene->setWireframe(true);
    light1->disable();
    light2->disable();
    const std::vector<std::string> calls = renderOnce();
    // With ambient off, colour writes are masked off once, and the caster is still drawn once in
    // that pass.
    EXPECT_EQ(count(calls, "setColorWriteMask(0)"), 1);
    EXPECT_EQ(count(calls, "setFillMode(" + std::to_string(FILLMODE_WIREFRAME) + ")"), 1);
    EXPECT_EQ(count(calls, "drawSurface(" + device->objectName(caster->surface()) + ")"), 1);
}

TEST_F(SceneRenderTest, ObjectSpaceLightPositionUsesTheInverseOfTheWorldMatrix)
{
    caster->setPosition(10.0f, 0.0f, 0.0f);
    caster->setScale(2.0f);
    scene->update();
    renderer->setCurrentLight(light1.get());
    renderer->setCamera(camera.get());
    renderer->setWorldMatrix(caster->getWorldMatrix());
    renderer->bindShaderPair(shaders->getShader("Shadow"));
    device->clearCalls();
    // The light's object-space position is ((0,10,0) − (10,0,0)) / 2 = (−5, 5, 0), with w = 1,
    // written to register 33.
    renderer->uploadMatrices();
    // The light at (0, 10, 0) seen from a caster scaled by 2 about its origin at (10, 0, 0).
    EXPECT_EQ(count(device->transcript(), "setVertexShaderConstant(33, (-5, 5, 0, 1))"), 1);
    // The light and camera set for the upload are cleared again afterwards.
    renderer->setCamera(nullptr);
    renderer->setCurrentLight(nullptr);
}

TEST_F(SceneRenderTest, DirectionalLightWritesNoFalloff)
{
    SharedPtr<Light> sun = scene->root()->createDirectionalLight("Sun");
    static_cast<DirectionalLight&>(*sun).setDirection(0.0f, -1.0f, 0.0f);
    renderer->bindShaderPair(shaders->getShader("Interaction"));
    // The point light is uploaded first so that register 9 holds a value. Only the directional
    // light's own write, 0, is then checked.
    renderer->uploadLight(*light1);
    device->clearCalls();
    renderer->uploadLight(*sun);
    EXPECT_EQ(count(device->transcript(), "setFragmentShaderConstant(9, 0)"), 1);
}

TEST_F(SceneRenderTest, LightListKeepsOneEntryPerLightAndNullCameraKeepsTheMatrices)
{
    renderer->addLight(light1.get());
    // Adding the same light twice keeps a single entry, and removing a light that is not in the
    // list changes nothing.
    renderer->addLight(light1.get());
    renderer->addLight(light2.get());
    renderer->removeLight(light1.get());
    renderer->removeLight(light1.get());
    EXPECT_EQ(renderer->getLights(), (std::vector<Light*>{ light2.get() }));
    renderer->removeLight(light2.get());

    camera->setPosition(1.0f, 2.0f, 3.0f);
    scene->update();
    renderer->setCamera(camera.get());
    const Matrix4f view = renderer->getViewMatrix();
    // Setting a null camera leaves the view matrix as the last camera set it.
    renderer->setCamera(nullptr);
    EXPECT_EQ(renderer->getViewMatrix().getTranslation(), view.getTranslation());
}

TEST_F(SceneRenderTest, ShadowMapTechniqueDrawsSixFacesPerLightAndRestoresTheCamera)
{
    camera->setPosition(1.0f, 2.0f, -3.0f);
    scene->update();
    renderer->setShadowTechnique(1);
    light2->disable();
    const std::size_t before = loggedLineCount();
    const std::vector<std::string> calls = renderOnce();
    // The buffer is made on first use only.
    const std::vector<std::string> logged = linesLoggedSince(before);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("Creating shadow buffer") != std::string::npos; }),
              1);
    ASSERT_TRUE(renderer->getShadowBuffer().isValid());
    EXPECT_EQ(renderer->getShadowBuffer()->getWidth(), 1024);
    const std::string cube = device->objectName(renderer->getShadowBuffer().get());
    for (int face = 0; face < 6; ++face) {
        // Each of the six cube-map faces is made the render target exactly once.
        EXPECT_EQ(count(calls, "setRenderTarget(" + cube + ", " + std::to_string(face) + ")"), 1) << face;
    }
    // The camera's matrices are back for the lit pass.
    EXPECT_EQ(renderer->getViewMatrix().getTranslation(), camera->getViewMatrix().getTranslation());
    // Ambient, six faces and the lit pass draw both models; no stencil volume is drawn.
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_MODEL), 2 * 8);
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_LIGHT), 1);
    EXPECT_EQ(followStates(calls).volumeDraws, 0);
    renderOnce();
    EXPECT_EQ(count(linesLoggedSince(before), "Creating shadow buffer"), 0);
}

// --- Debug lines ---------------------------------------------------------------------------------

TEST_F(SceneRenderTest, DebugShapesAppendMatchingPositionsColoursAndLines)
{
    struct Shape
    {
        const char* name;
        void (*draw)(Renderer&);
        int lines;
        int vertices;
    };
    const Color4 white(1, 1, 1, 1);
    static const Shape shapes[] = {
        { "box", [](Renderer& r) { BoundBox box;
              box.getMin() = Vector3(-1, -1, -1);
              box.getMax() = Vector3(1, 1, 1);
              r.drawBox(Color4(1, 1, 1, 1), box); }, 12, 8 },
        { "orientedBox", [](Renderer& r) { r.drawOrientedBox(Color4(1, 1, 1, 1), OrientedBox(Vector3(0, 0, 0), Matrix3f(), Vector3(1, 1, 1))); }, 12, 8 },
        { "sphere", [](Renderer& r) { r.drawSphere(Color4(1, 0, 0, 1), BoundSphere(Vector3(0, 0, 0), 2.0f)); }, 180, 100 },
        { "line", [](Renderer& r) { r.drawLine(Color4(0, 1, 0, 1), Vector3(0, 0, 0), Vector3(1, 1, 1)); }, 1, 2 },
    };
    Surface& batch = renderer->getDebugLines();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Each shape is drawn twice, so the second copy's indices must be offset by the first
        // copy's vertex count.
        shape.draw(*renderer);
        shape.draw(*renderer);
        EXPECT_EQ(batch.numPrimitives(), 2 * shape.lines);
        EXPECT_EQ(batch.numVertices(), 2 * shape.vertices);
        EXPECT_EQ(batch.vertices().size(), 2 * shape.vertices);
        EXPECT_EQ(batch.colors().size(), 2 * shape.vertices);
        // Each line takes two indices, so two copies take four indices per line.
        EXPECT_EQ(batch.indices().size(), 4 * shape.lines);
        // The second shape's indices start at its own vertices.
        EXPECT_EQ(batch.indices()[2 * shape.lines], shape.vertices);
        // Counts are reset so the vertex count covers only this render of the batch.
        renderer->resetVertexCounts();
        const int linesBefore = renderer->getNumLines();
        renderer->renderDebugLines();
        EXPECT_EQ(renderer->getNumLines() - linesBefore, 2 * shape.lines);
        EXPECT_EQ(renderer->getVertexCount(VERTEXTYPE_DEBUGLINE), 2 * shape.vertices);
        // The batch is emptied between shapes, so each shape's counts start from zero.
        batch.reset();
    }
    (void)white;
}

TEST_F(SceneRenderTest, SceneRenderDrawsAndEmptiesTheDebugBatch)
{
    renderer->drawLine(Color4(1, 1, 1, 1), Vector3(0, 0, 0), Vector3(1, 0, 0));
    const std::vector<std::string> calls = renderOnce();
    EXPECT_EQ(count(calls, "drawSurface(" + device->objectName(&renderer->getDebugLines()) + ")"), 1);
    // The render draws the batch once, counts its one line, empties it and leaves the identity
    // world matrix.
    EXPECT_EQ(renderer->getNumLines(), 1);
    EXPECT_EQ(renderer->getDebugLines().numVertices(), 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(renderer->getWorldMatrix()[r][c], r == c ? 1.0f : 0.0f);
        }
    }
}

TEST_F(SceneRenderTest, BoundingBoxWalkAddsTheModelBoxesAndLightSpheres)
{
    scene->setShowBoundingBoxes(true);
    // Unlike a line drawn before the render, the boxes and spheres from the bounding walk are
    // still in the batch after it.
    renderOnce();
    // Two models' boxes, two spheres for each of two point lights.
    EXPECT_EQ(renderer->getDebugLines().numPrimitives(), 2 * 12 + 4 * 180);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
