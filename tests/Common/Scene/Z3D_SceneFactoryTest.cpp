// Scene construction and node factories: the construction log, creation by type code and by
// type name with each factory's log line, the name cache keeping the first node of a name, the
// built-in primitives, the editor grid, update and the scene manager.
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <typeinfo>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using Names = std::vector<std::string>;

class SceneFactory : public SceneTest
{
};

TEST_F(SceneFactory, ConstructionMakesTheManagersThenARootNamedLikeTheScene)
{
    // Marks the current end of the log; linesLoggedSince(before) then returns only the lines
    // written by the construction below.
    const std::size_t before = loggedLineCount();
    SharedPtr<Scene> scene = Scene::create("Level");
    // The material manager's own lines (its "Default" material, maps and shaders) come between.
    Names sceneLines;
    // Keeps only lines beginning with one of the five scene prefixes, in the order they were
    // logged, so the material manager's interleaved lines drop out without their count or text
    // mattering.
    for (const std::string& line : linesLoggedSince(before)) {
        for (const char* start : {"[CORE] Creating scene", "[CORE] Creating material manager",
                                  "[CORE] Creating skeleton manager", "[CORE] Creating root node", "[CORE] Adding node"}) {
            // rfind with a start position of 0 can only match at index 0, so this is a prefix
            // test.
            if (line.rfind(start, 0) == 0) {
                sceneLines.push_back(line);
            }
        }
    }
    // The root is made last and cached under the scene's own name, so "Level" is both the scene
    // name and the root's cache key.
    const Names expected = {
        "[CORE] Creating scene: Level",     "[CORE] Creating material manager",
        "[CORE] Creating skeleton manager", "[CORE] Creating root node",
        "[CORE] Adding node: Level to the node cache",
    };
    EXPECT_EQ(expected, sceneLines);
    // The root's cache line is also the very last line logged overall, so construction writes
    // nothing after caching the root.
    EXPECT_EQ(expected.back(), loggedLines().back());
    EXPECT_TRUE(scene->getMaterialManager()->getDefaultMaterial().isValid());
    EXPECT_EQ("Level", scene->getRoot()->getName());
    EXPECT_EQ(NODETYPE_DUMMY, scene->root()->getType());
    // Comparing typeid of the dereferenced root checks its dynamic class is exactly Node, not a
    // subclass that merely reports NODETYPE_DUMMY.
    EXPECT_EQ(typeid(Node), typeid(*scene->root()));
    EXPECT_EQ(scene->root(), scene->findNode("Level").get());
    EXPECT_EQ(scene.get(), scene->root()->getScene());
    // A scene created in code has an empty path; only a loaded scene takes the folder of its file.
    EXPECT_EQ("", scene->getPath().toString());
    EXPECT_FALSE(scene->getActiveCamera().isValid());
    EXPECT_FALSE(scene->getShowGrid() || scene->getShowBoundingBoxes() || scene->getWireframe());
    EXPECT_EQ(nullptr, scene->getSelectedNode());
}

// Each case creates one node through either overload and checks its type, its dynamic class, its
// owning scene and the exact log lines written for it.
TEST_F(SceneFactory, CreateNodeByCodeAndByNameGivesTheKindItsLineAndOneCacheEntryPerName)
{
    SharedPtr<Scene> scene = Scene::create("S");
    struct Case
    {
        std::int32_t code;        // used when name is null
        const char* typeName;     // otherwise
        const char* nodeName;
        NodeType expectedType;
        // A reference is fine here because typeid yields objects that live for the whole program.
        const std::type_info& expectedClass;
        Names lines;  // after the factory's own line, when it has one
    };
    const std::string cached = " to the node cache";
    // The log lines are compared verbatim, spacing included. The unknown code 42 and the name
    // "Camera" (capital C) both fall back to a plain dummy Node with no factory line, while
    // "model", "spotLight" and "bone" pick their kinds.
    const Case cases[] = {
        {0, nullptr, "d", NODETYPE_DUMMY, typeid(Node), {"[CORE] Adding node: d" + cached}},
        {1, nullptr, "m", NODETYPE_MODEL, typeid(Model), {"[CORE] Creating  model: m", "[CORE] Adding node: m" + cached}},
        {2, nullptr, "c", NODETYPE_CAMERA, typeid(Camera), {"[CORE] Creating camera node: c", "[CORE] Adding node: c" + cached}},
        {3, nullptr, "dl", NODETYPE_DIRECTIONAL_LIGHT, typeid(DirectionalLight),
         {"[CORE] Creating a directional light node: dl", "[CORE] Adding node: dl" + cached}},
        {4, nullptr, "pl", NODETYPE_POINT_LIGHT, typeid(PointLight),
         {"[CORE] Creating a pointlight node: pl", "[CORE] Adding node: pl" + cached}},
        {5, nullptr, "sl", NODETYPE_SPOT_LIGHT, typeid(SpotLight),
         {"[CORE] Creating a spotlight node: sl", "[CORE] Adding node: sl" + cached}},
        {7, nullptr, "b", NODETYPE_BONE, typeid(Bone), {"[CORE] Creating bone: b", "[CORE] Adding node: b" + cached}},
        {42, nullptr, "x", NODETYPE_DUMMY, typeid(Node), {"[CORE] Adding node: x" + cached}},
        {0, "model", "m2", NODETYPE_MODEL, typeid(Model), {"[CORE] Creating  model: m2", "[CORE] Adding node: m2" + cached}},
        {0, "spotLight", "sl2", NODETYPE_SPOT_LIGHT, typeid(SpotLight),
         {"[CORE] Creating a spotlight node: sl2", "[CORE] Adding node: sl2" + cached}},
        {0, "bone", "b2", NODETYPE_BONE, typeid(Bone), {"[CORE] Creating bone: b2", "[CORE] Adding node: b2" + cached}},
        {0, "Camera", "c2", NODETYPE_DUMMY, typeid(Node), {"[CORE] Adding node: c2" + cached}},
        // A second node of a taken name is made but not cached.
        {2, nullptr, "m", NODETYPE_CAMERA, typeid(Camera),
         {"[CORE] Creating camera node: m", "[CORE] Adding node: m" + cached,
          "[CORE] Unable to add node: m to the name cache.  A node with this name is already stored in the cache."}},
    };
    for (const Case& c : cases) {
        // Labels each failure with the type name, or with the code as text when no name is given.
        const std::string what = c.typeName ? c.typeName : std::to_string(c.code);
        const std::size_t before = loggedLineCount();
        // A non-null typeName selects the by-name overload; otherwise the integer code is used.
        SharedPtr<Node> node = c.typeName ? scene->createNode(c.typeName, c.nodeName) : scene->createNode(c.code, c.nodeName);
        EXPECT_EQ(c.nodeName, node->getName()) << what;
        EXPECT_EQ(c.expectedType, node->getType()) << what;
        EXPECT_EQ(c.expectedClass, typeid(*node)) << what;
        EXPECT_EQ(scene.get(), node->getScene()) << what;
        EXPECT_EQ(c.lines, linesLoggedSince(before)) << what;
        // Checked after every case: the factories only create and cache nodes, so the root keeps
        // zero children throughout.
        EXPECT_EQ(0, scene->root()->getNumChildren()) << "factories attach nothing";
    }
    // The second "m" (a camera) was not cached, so the lookup still returns the first "m", the
    // model.
    EXPECT_EQ(NODETYPE_MODEL, scene->findNode("m")->getType()) << "the first node of a name stays cached";
    // Twelve distinct node names plus the root "S" cached at construction give 13; the duplicate
    // "m" adds no entry.
    EXPECT_EQ(13, scene->getNumCachedNodes());
}

TEST_F(SceneFactory, TheCacheRemovesAndClears)
{
    SharedPtr<Scene> scene = Scene::create("S");
    SharedPtr<Node> node = scene->createNode(NODETYPE_DUMMY, "N");
    const std::size_t before = loggedLineCount();
    // Removing logs one line and drops only the cache entry; the node object is still held by the
    // local pointer.
    scene->removeNodeFromCache("N");
    EXPECT_EQ((Names{"[CORE] Removing node: N from the node cache"}), linesLoggedSince(before));
    EXPECT_FALSE(scene->findNode("N").isValid());
    // Re-adding the same node makes it findable by its name again.
    scene->addNodeToCache(node);
    EXPECT_EQ(node.get(), scene->findNode("N").get());
    // Clearing also drops the root's entry, so the count goes to 0, not 1.
    scene->clearNodeCache();
    EXPECT_EQ(0, scene->getNumCachedNodes());
}

TEST_F(SceneFactory, ThePlaneIsAFanFacingZWithIndicesTwoThreeOneZero)
{
    SharedPtr<Scene> scene = Scene::create("S");
    const std::size_t before = loggedLineCount();
    // Width 4 and height 2 give half-extents of 2 in x and 1 in y, centred on the origin in the z
    // = 0 plane.
    SharedPtr<Model> plane = scene->root()->createPlane("Floor", 4.0f, 2.0f);
    const Names lines = linesLoggedSince(before);
    ASSERT_FALSE(lines.empty());
    // The expected text keeps the factory's exact mix of spacing and capitals.
    EXPECT_EQ("[CORE] Creating plane, width:4 Height: 2", lines.front());
    EXPECT_EQ("Floor", plane->getName());
    EXPECT_EQ(plane.get(), scene->findNode("Floor").get());
    const Surface& s = *plane->surface();
    EXPECT_EQ("Floor", s.getName());
    EXPECT_EQ(SURFACETYPE_TRIANGLE_FAN, s.surfaceType());
    EXPECT_EQ(4, s.numVertices());
    // A fan of n indices draws n - 2 triangles: 4 indices give 2.
    EXPECT_EQ(2, s.numPrimitives());
    const Vector3 positions[4] = {{-2, 1, 0}, {2, 1, 0}, {-2, -1, 0}, {2, -1, 0}};
    const GVector2<float> uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The fan runs bottom-left, bottom-right, top-right, top-left around the quad.
    const std::uint16_t indices[4] = {2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(positions[i], s.vertices()[i]) << i;
        EXPECT_EQ(Vector3(0, 0, 1), s.normals()[i]) << i;
        EXPECT_EQ(uvs[i].x, s.uvCoords(0)[i].x) << i;
        EXPECT_EQ(uvs[i].y, s.uvCoords(0)[i].y) << i;
        EXPECT_EQ(indices[i], s.indices()[i]) << i;
    }
    EXPECT_EQ(4, s.indices().size());
    EXPECT_EQ(4, s.numIndices());
}

TEST_F(SceneFactory, ThePlaneHasBoundsAndIsPicked)
{
    SharedPtr<Scene> scene = Scene::create("S");
    SharedPtr<Model> plane = scene->root()->createPlane("Floor", 4.0f, 2.0f);
    plane->setPosition(0, 0, 5);
    const Surface& s = *plane->surface();
    EXPECT_EQ(Vector3(-2, -1, 0), s.getBoundBox().getMin());
    EXPECT_EQ(Vector3(2, 1, 0), s.getBoundBox().getMax());
    // The sphere reaches the corners: sqrt(2² + 1²) = sqrt(5), about 2.236.
    EXPECT_NEAR(std::sqrt(5.0f), s.getBoundSphere().getRadius(), 1e-5f);
    // Updating first brings the world transform, including the z = 5 offset, up to date before
    // picking.
    scene->update();
    const struct Case
    {
        Vector3 from;
        bool hit;
    } rays[] = {{Vector3(0, 0, -10), true}, {Vector3(1.5f, 0.5f, -10), true}, {Vector3(3, 0, -10), false},
                {Vector3(0, 2.3f, -10), false}};  // the pick is the bound sphere's
    // Each ray runs along +z from z = -10. The offsets 0 and about 1.58 lie within radius 2.236
    // and hit; the offsets 3 and 2.3 lie outside it and miss, although (0, 2.3) is only just past
    // the plane's 1-unit half-height.
    for (const Case& c : rays) {
        Node* picked = scene->pick(Ray(c.from, Vector3(0, 0, 1)));
        EXPECT_EQ(c.hit ? plane.get() : nullptr, picked) << c.from.x << ", " << c.from.y;
    }
}

// The first argument names only the surface; the node itself is always "Toroid".
TEST_F(SceneFactory, EveryToroidIsNamedToroidAndOnlyTheFirstIsCached)
{
    SharedPtr<Scene> scene = Scene::create("S");
    const std::size_t before = loggedLineCount();
    SharedPtr<Model> first = scene->root()->createToroid("Ring1", 8, 6, 10.0f, 2.5f);
    const Names lines = linesLoggedSince(before);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("[CORE] Creating toroid, numrings:8 numsides: 6 outer radius:10 inner radius:2.5", lines.front());
    SharedPtr<Model> second = scene->root()->createToroid("Ring2", 8, 6, 10.0f, 2.5f);
    EXPECT_EQ("Toroid", first->getName());
    EXPECT_EQ("Toroid", second->getName());
    EXPECT_EQ("Ring1", first->surface()->getName());
    EXPECT_EQ("Ring2", second->surface()->getName());
    // Both toroids share the node name "Toroid", so only the first one is cached and found.
    EXPECT_EQ(first.get(), scene->findNode("Toroid").get());
    // The uncached second toroid is still attached, so the root counts two models.
    EXPECT_EQ(2, scene->root()->getNumModels());

    const std::size_t grid = loggedLineCount();
    // Grids follow the same rule as toroids: the node is named "Grid" and the surface takes the
    // given name.
    SharedPtr<Model> g = scene->root()->createGrid("Tiles", 3, 2, 30.0f, 20.0f);
    EXPECT_EQ("[CORE] Creating grid, xsegs:3 ysegs: 2 width:30 height:20", linesLoggedSince(grid).front());
    EXPECT_EQ("Grid", g->getName());
    EXPECT_EQ("Tiles", g->surface()->getName());
}

TEST_F(SceneFactory, TheEditorGridIsBuiltOnceWithItsColorMaterial)
{
    SharedPtr<Scene> scene = Scene::create("S");
    SharedPtr<Surface> grid = scene->getGrid();
    EXPECT_EQ("Grid", grid->getName());
    EXPECT_EQ(SURFACETYPE_LINE_LIST, grid->surfaceType());
    // The editor grid is a line list of 30 lines.
    EXPECT_EQ(30, grid->numPrimitives());
    EXPECT_EQ("GridMtl", grid->getMaterial()->getName());
    EXPECT_EQ("Color", grid->getMaterial()->getShader());
    EXPECT_TRUE(sameMatrix(Matrix4f::IDENTITY, grid->getTransform()));
    // A second call returns the very same surface, so the grid is built only once.
    EXPECT_EQ(grid.get(), scene->getGrid().get());
    // The grid's material is not registered in the scene's material manager, so looking it up by
    // name finds nothing.
    EXPECT_FALSE(scene->getMaterialManager()->lookup("GridMtl").isValid()) << "not one of the scene's materials";
}

TEST_F(SceneFactory, UpdateMovesTheTreeThenTheActiveCamera)
{
    SharedPtr<Scene> scene = Scene::create("S");
    SharedPtr<Node> group = scene->root()->createNode("Group");
    group->setPosition(0, 0, 5);
    // Without an active camera, update still propagates node transforms to world matrices.
    scene->update();  // no camera: the transforms still follow
    EXPECT_EQ(Vector3(0, 0, 5), group->getWorldMatrix().getTranslation());

    SharedPtr<Camera> camera = scene->root()->createCamera("Eye");
    camera->setPosition(0, 0, -10);
    camera->setTarget(0, 0, 0);
    // Moving the camera again after setTarget leaves the view matrix as it was.
    camera->setPosition(0, 0, -20);  // setters of the node part rebuild nothing
    // With the eye at z = -10 looking towards the origin, the view translation's z is 10; it still
    // reflects the old position.
    EXPECT_EQ(10.0f, camera->getViewMatrix()[3].z);
    scene->setActiveCamera(camera);
    // Updating with this camera active rebuilds its view from the eye at -20, which gives 20.
    scene->update();
    EXPECT_EQ(20.0f, camera->getViewMatrix()[3].z);
}

TEST_F(SceneFactory, TheSceneManagerKeepsCreationOrderAndFindsByName)
{
    SceneManager& manager = SceneManager::instance();
    // The manager is a process-wide singleton, so it is emptied first to make the counts and
    // indices below start from zero.
    manager.clear();
    const std::size_t before = loggedLineCount();
    SharedPtr<Scene> morph = manager.createScene("MorphScene");
    SharedPtr<Scene> twin1 = manager.createScene("Twin");
    // A duplicate scene name is still created, logged and stored as a separate entry.
    SharedPtr<Scene> twin2 = manager.createScene("Twin");
    Names caching;
    for (const std::string& line : linesLoggedSince(before)) {
        if (line.rfind("[CORE] Caching scene: ", 0) == 0) {
            caching.push_back(line);
        }
    }
    EXPECT_EQ((Names{"[CORE] Caching scene: MorphScene", "[CORE] Caching scene: Twin", "[CORE] Caching scene: Twin"}),
              caching);
    EXPECT_EQ(3, manager.getNumScenes());
    EXPECT_EQ(morph.get(), manager.getScene(0).get());
    EXPECT_EQ(twin2.get(), manager.getScene(2).get());
    // findScene returns the earlier "Twin" of the two, while index 2 holds the later one.
    EXPECT_EQ(twin1.get(), manager.findScene("Twin").get());
    EXPECT_FALSE(manager.findScene("None").isValid());
    const std::size_t clearing = loggedLineCount();
    manager.clear();
    EXPECT_EQ((Names{"[CORE] Clearing scene manager cache"}), linesLoggedSince(clearing));
    EXPECT_EQ(0, manager.getNumScenes());
}

TEST_F(SceneFactory, BonesComeFromTheSceneAsBonesWithIdZero)
{
    SharedPtr<Scene> scene = Scene::create("S");
    const std::size_t before = loggedLineCount();
    SharedPtr<Bone> bone = scene->createBone("Spine");
    EXPECT_EQ((Names{"[CORE] Creating bone: Spine", "[CORE] Adding node: Spine to the node cache"}),
              linesLoggedSince(before));
    EXPECT_EQ(NODETYPE_BONE, bone->getType());
    // A bone made by the scene starts with id 0.
    EXPECT_EQ(0, bone->getId());
    bone->setId(9);
    // The clone keeps both its dynamic class, Bone, and the id 9 that was set before cloning.
    SharedPtr<Node> copy = bone->clone();
    EXPECT_EQ(typeid(Bone), typeid(*copy));
    EXPECT_EQ(9, static_cast<Bone&>(*copy).getId());
}

}  // namespace
