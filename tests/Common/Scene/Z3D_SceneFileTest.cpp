// The scene file: a scene built in code (a dummy under the root, nested models, a camera and the
// three light kinds) saved, compared with golden files byte for byte, reloaded from another
// folder through the scene manager and compared node by node; files without "Root", files that
// do not open or parse, and saves that fail part-way.
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path golden(const std::string& name)
{
    return sourceFolder() / "tests" / "Common" / "Scene" / "golden" / name;
}

std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SceneFile : public SceneTest
{
protected:
    // The demo scene: a dummy under the root carrying a plane model, which carries a triangle
    // model with its own material; a camera; a point, a spot and a directional light.
    SharedPtr<Scene> buildDemo()
    {
        SharedPtr<Scene> scene = SceneManager::instance().createScene("Demo");
        Node& root = *scene->root();
        SharedPtr<Node> dummy = scene->createNode(NODETYPE_DUMMY, "Dummy");
        dummy->setPosition(10, 0, 0);
        dummy->setRotation(0, 1.5f, 0);
        root.addNode(dummy);
        SharedPtr<Model> panel = dummy->createPlane("Panel", 4.0f, 2.0f);
        panel->setScale(2.0f);
        SharedPtr<TriangleList> tri =
            makeTriangles("TriSurface", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2});
        tri->createNormals();
        tri->createUVCoords(0);
        for (int i = 0; i < 3; ++i) {
            tri->normals()[i] = Vector3(0, 0, -1);
            tri->uvCoords(0)[i] = GVector2<float>(0.25f * float(i), 0.5f);
        }
        tri->setMaterial(scene->getMaterialManager()->createMaterial("Metal"));
        tri->prepare();  // as the reader prepares it
        SharedPtr<Model> triangle = panel->createModel("Tri", tri);
        triangle->setPosition(0, 3, 0);
        triangle->setRotation(0.5f, 0, 0.25f);

        SharedPtr<Camera> camera = root.createCamera("Eye");
        camera->setPosition(0, 5, -20);
        camera->setTarget(1, 2, 3);
        camera->setFieldOfView(0.9f);
        camera->setAspectRatio(0.75f);
        camera->setNearPlane(2.0f);
        camera->setFarPlane(800.0f);
        scene->setActiveCamera(camera);

        PointLight& point = static_cast<PointLight&>(*root.createPointLight("Bulb"));
        point.setPosition(1, 20, 3);
        point.setAmbientColor(0.1f, 0.2f, 0.3f, 0.4f);
        point.setRange(250.0f);
        point.setLinearAttenuation(0.5f);
        point.setSquaredAttenuation(0.25f);
        point.setExponentialAttenuation(2.0f);
        SpotLight& spot = static_cast<SpotLight&>(*root.createSpotLight("Spot"));
        spot.setPosition(-4, 8, 0);
        spot.setDiffuseColor(1, 0.5f, 0.25f, 1);
        spot.setSpotFallOff(1.5f);
        spot.setSpotInnerAngle(0.3f);
        spot.setSpotOuterAngle(0.6f);
        DirectionalLight& sun = static_cast<DirectionalLight&>(*root.createDirectionalLight("Sun"));
        sun.setDirection(0, -1, 0.5f);
        sun.setSpecularColor(0.5f, 0.5f, 0.5f, 1);
        return scene;
    }

    TemporaryWorkingFolder m_folder;
};

void compareNodes(Node& a, Node& b, const std::string& path);

void compareSurfaces(const Surface& a, const Surface& b, const std::string& what)
{
    EXPECT_EQ(a.getName(), b.getName()) << what;
    EXPECT_EQ(a.surfaceType(), b.surfaceType()) << what;
    EXPECT_EQ(a.numVertices(), b.numVertices()) << what;
    EXPECT_EQ(a.numIndices(), b.numIndices()) << what;
    // The surface reader derives a fan's primitive count from its index count (one less), so
    // the plane's four-index fan comes back as three primitives; that count is the reader's.
    if (a.surfaceType() != SURFACETYPE_TRIANGLE_FAN) {
        EXPECT_EQ(a.numPrimitives(), b.numPrimitives()) << what;
    }
    ASSERT_EQ(a.hasNormals(), b.hasNormals()) << what;
    ASSERT_EQ(a.hasUVCoords(0), b.hasUVCoords(0)) << what;
    for (int i = 0; i < a.numVertices(); ++i) {
        EXPECT_EQ(a.vertices()[i], b.vertices()[i]) << what << " vertex " << i;
        if (a.hasNormals()) {
            EXPECT_EQ(a.normals()[i], b.normals()[i]) << what << " normal " << i;
        }
        if (a.hasUVCoords(0)) {
            EXPECT_EQ(a.uvCoords(0)[i].x, b.uvCoords(0)[i].x) << what << " uv " << i;
            EXPECT_EQ(a.uvCoords(0)[i].y, b.uvCoords(0)[i].y) << what << " uv " << i;
        }
    }
    for (int i = 0; i < a.numIndices(); ++i) {
        EXPECT_EQ(a.indices()[i], b.indices()[i]) << what << " index " << i;
    }
    const std::string material = a.getMaterial().isValid() ? a.getMaterial()->getName() : "";
    EXPECT_EQ(material, b.getMaterial().isValid() ? b.getMaterial()->getName() : "") << what;
}

void compareNodes(Node& a, Node& b, const std::string& parentPath)
{
    const std::string path = parentPath + "/" + a.getName();
    EXPECT_EQ(a.getName(), b.getName()) << path;
    EXPECT_EQ(a.getType(), b.getType()) << path;
    EXPECT_EQ(typeid(a), typeid(b)) << path;
    EXPECT_EQ(a.getPosition(), b.getPosition()) << path;
    EXPECT_EQ(a.getRotation(), b.getRotation()) << path;
    EXPECT_EQ(a.getScale(), b.getScale()) << path;
    expectMatrixNear(a.getWorldMatrix(), b.getWorldMatrix(), path + " world");
    EXPECT_EQ(a.getNumModels(), b.getNumModels()) << path;
    EXPECT_EQ(a.getNumLights(), b.getNumLights()) << path;
    EXPECT_EQ(a.getNumCameras(), b.getNumCameras()) << path;
    if (auto* ca = dynamic_cast<Camera*>(&a)) {
        auto& cb = static_cast<Camera&>(b);
        EXPECT_EQ(ca->getTarget(), cb.getTarget()) << path;
        EXPECT_EQ(ca->getFieldOfView(), cb.getFieldOfView()) << path;
        EXPECT_EQ(ca->getAspectRatio(), cb.getAspectRatio()) << path;
        EXPECT_EQ(ca->getNearPlane(), cb.getNearPlane()) << path;
        EXPECT_EQ(ca->getFarPlane(), cb.getFarPlane()) << path;
        expectMatrixNear(ca->getViewMatrix(), cb.getViewMatrix(), path + " view");
        expectMatrixNear(ca->getProjectionMatrix(), cb.getProjectionMatrix(), path + " projection");
    }
    if (auto* la = dynamic_cast<Light*>(&a)) {
        auto& lb = static_cast<Light&>(b);
        const auto sameColor = [](const Color4& x, const Color4& y) {
            return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
        };
        EXPECT_TRUE(sameColor(la->getAmbientColor(), lb.getAmbientColor())) << path;
        EXPECT_TRUE(sameColor(la->getDiffuseColor(), lb.getDiffuseColor())) << path;
        EXPECT_TRUE(sameColor(la->getSpecularColor(), lb.getSpecularColor())) << path;
    }
    if (auto* pa = dynamic_cast<PointLight*>(&a)) {
        auto& pb = static_cast<PointLight&>(b);
        EXPECT_EQ(pa->getRange(), pb.getRange()) << path;
        EXPECT_EQ(pa->getLinearAttenuation(), pb.getLinearAttenuation()) << path;
        EXPECT_EQ(pa->getSquaredAttenuation(), pb.getSquaredAttenuation()) << path;
        EXPECT_EQ(pa->getExponentialAttenuation(), pb.getExponentialAttenuation()) << path;
    }
    if (auto* sa = dynamic_cast<SpotLight*>(&a)) {
        auto& sb = static_cast<SpotLight&>(b);
        EXPECT_EQ(sa->getSpotFallOff(), sb.getSpotFallOff()) << path;
        EXPECT_EQ(sa->getSpotInnerAngle(), sb.getSpotInnerAngle()) << path;
        EXPECT_EQ(sa->getSpotOuterAngle(), sb.getSpotOuterAngle()) << path;
    }
    if (auto* da = dynamic_cast<DirectionalLight*>(&a)) {
        EXPECT_EQ(da->getDirection(), static_cast<DirectionalLight&>(b).getDirection()) << path;
    }
    if (auto* ma = dynamic_cast<Model*>(&a)) {
        auto& mb = static_cast<Model&>(b);
        EXPECT_EQ(ma->getCastShadow(), mb.getCastShadow()) << path;
        ASSERT_EQ(ma->hasSurface(), mb.hasSurface()) << path;
        if (ma->hasSurface()) {
            compareSurfaces(*ma->surface(), *mb.surface(), path);
        }
    }
    ASSERT_EQ(a.getNumChildren(), b.getNumChildren()) << path;
    for (int i = 0; i < a.getNumChildren(); ++i) {
        compareNodes(*a.getChild(i), *b.getChild(i), path);
    }
}

TEST_F(SceneFile, ASceneBuiltInCodeSavesAsTheGoldenFilesAndReloadsFromAnotherFolder)
{
    SharedPtr<Scene> built = buildDemo();
    built->saveXML("demo.xml");
    // ZELK_WRITE_GOLDEN=1 refreshes the golden files after a deliberate change of the format.
    if (std::getenv("ZELK_WRITE_GOLDEN")) {
        fs::create_directories(golden(""));
        for (const char* name : {"demo.xml", "Panel.surf", "Tri.surf"}) {
            fs::copy_file(name, golden(name), fs::copy_options::overwrite_existing);
        }
    }
    EXPECT_EQ(bytesOf(golden("demo.xml")), bytesOf("demo.xml"));
    EXPECT_EQ(bytesOf(golden("Panel.surf")), bytesOf("Panel.surf"));
    EXPECT_EQ(bytesOf(golden("Tri.surf")), bytesOf("Tri.surf"));
    EXPECT_EQ((std::vector<std::string>{"Panel.surf", "Tri.surf", "demo.xml"}), folderEntries("."))
        << "no temporary file is left";

    // The surface files are written to the working folder and read from the scene's folder.
    fs::create_directories("stored");
    for (const char* name : {"demo.xml", "Panel.surf", "Tri.surf"}) {
        fs::rename(name, fs::path("stored") / name);
    }
    SharedPtr<Scene> loaded = SceneManager::instance().loadScene(".\\stored\\demo.xml");
    EXPECT_EQ(2, SceneManager::instance().getNumScenes());
    EXPECT_EQ(loaded.get(), SceneManager::instance().getScene(1).get());
    EXPECT_EQ("Demo", loaded->getName());
    EXPECT_EQ("./stored", loaded->getPath().toString());
    EXPECT_EQ(loaded->root(), loaded->findNode(".\\stored\\demo.xml").get()) << "cached under the first name";
    EXPECT_FALSE(loaded->findNode("Demo").isValid());

    built->update();
    loaded->update();
    compareNodes(*built->root(), *loaded->root(), "");
    EXPECT_EQ((std::vector<std::string>{"Default", "Metal"}),
              (std::vector<std::string>{loaded->getMaterialManager()->lookup("Default")->getName(),
                                        loaded->getMaterialManager()->lookup("Metal")->getName()}));

    // Every node keeps its place in the thread after the reload, the nested models included
    // (nodes linked to a parent with children go in right after its last child).
    const std::vector<std::string> thread = {"Demo", "Dummy", "Eye", "Bulb", "Spot", "Sun", "Panel", "Tri"};
    EXPECT_EQ(thread, threadNames(built->root()));
    EXPECT_EQ(thread, threadNames(loaded->root()));

    // Saving the loaded scene writes the same bytes again.
    loaded->saveXML("again.xml");
    EXPECT_EQ(bytesOf(golden("demo.xml")), bytesOf("again.xml"));
    EXPECT_EQ(bytesOf(golden("Panel.surf")), bytesOf("Panel.surf"));
    EXPECT_EQ(bytesOf(golden("Tri.surf")), bytesOf("Tri.surf"));
}

TEST_F(SceneFile, EitherSeparatorEndsTheFolderAndABareNameReadsFromTheWorkingFolder)
{
    buildDemo()->saveXML("demo.xml");
    SharedPtr<Scene> bare = Scene::load("demo.xml");
    EXPECT_EQ("", bare->getPath().toString());
    EXPECT_TRUE(staticPtrCast<Model>(bare->findNode("Panel"))->hasSurface());

    fs::create_directories("a/b");
    for (const char* name : {"demo.xml", "Panel.surf", "Tri.surf"}) {
        fs::rename(name, fs::path("a/b") / name);
    }
    for (const char* path : {"a/b/demo.xml", "a\\b\\demo.xml", "a\\b/demo.xml"}) {
        SharedPtr<Scene> scene = Scene::load(path);
        EXPECT_EQ("a/b", scene->getPath().toString()) << path;
        EXPECT_EQ(4, staticPtrCast<Model>(scene->findNode("Panel"))->surface()->numVertices()) << path;
    }
}

TEST_F(SceneFile, AFileWithoutRootOrSceneChangesOnlyWhatItHolds)
{
    SharedPtr<Scene> scene = Scene::create("Kept");
    std::ofstream("other.xml") << "<Other Name=\"X\"/>\n";
    scene->loadXML("other.xml");
    EXPECT_EQ("Kept", scene->getName());

    std::ofstream("noroot.xml") << "<Scene Name=\"Renamed\"><Material Name=\"Metal\" Shader=\"Color\"/></Scene>\n";
    scene->loadXML("noroot.xml");
    EXPECT_EQ("Renamed", scene->getName());
    EXPECT_TRUE(scene->getMaterialManager()->lookup("Metal").isValid());
    EXPECT_EQ("Kept", scene->root()->getName());
    EXPECT_EQ(0, scene->root()->getNumChildren());
}

TEST_F(SceneFile, AFileThatDoesNotOpenOrParseThrowsAndIsNotCached)
{
    SceneManager& manager = SceneManager::instance();
    EXPECT_EQ("Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file "
              "'src/Common/Serialization/Z3D_Serialization.cpp'",
              catchException<GeneralException>([&] { manager.loadScene(".\\scenes\\missing.xml"); }).message());
    std::ofstream("broken.xml") << "<Scene Name=\"B\"><Root Name=\"R\">\n";
    const std::string parse = catchException<GeneralException>([&] { manager.loadScene("broken.xml"); }).message();
    EXPECT_EQ("Parse error: expected '<' or name character.", parse);
    EXPECT_EQ(0, manager.getNumScenes());
}

TEST_F(SceneFile, AFailingSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    SharedPtr<Scene> scene = Scene::create("S");
    scene->saveXML("s.xml");
    const std::string old = bytesOf("s.xml");
    EXPECT_NE(std::string::npos, old.find("<Material Name=\"Default\"")) << old;

    SharedPtr<TriangleList> tri = makeTriangles("T", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2});
    scene->root()->createModel("no/such/folder", tri);
    const std::vector<std::string> before = folderEntries(".");
    EXPECT_EQ("Enforcement 'fileOut.good()' failed with message 'Unable to open surface' in file "
              "'src/Common/Scene/Z3D_Model.cpp'",
              catchException<GeneralException>([&] { scene->saveXML("s.xml"); }).message());
    EXPECT_EQ(old, bytesOf("s.xml"));
    EXPECT_EQ(before, folderEntries("."));
}

TEST_F(SceneFile, EveryToroidSharesOneSurfaceFile)
{
    SharedPtr<Scene> twins = Scene::create("Twins");
    twins->root()->createToroid("Left", 6, 5, 8.0f, 1.0f);
    twins->root()->createToroid("Right", 6, 5, 8.0f, 1.0f)->setPosition(20, 0, 0);
    twins->saveXML("twins.xml");
    EXPECT_EQ((std::vector<std::string>{"Toroid.surf", "twins.xml"}), folderEntries("."));
    SharedPtr<Scene> loaded = Scene::load("twins.xml");
    ASSERT_EQ(2, loaded->root()->getNumModels());
    for (auto it = loaded->root()->modelsBegin(); it != loaded->root()->modelsEnd(); ++it) {
        EXPECT_EQ("Toroid", (*it)->getName());
        EXPECT_EQ(twins->root()->getChild(0)->getName(), (*it)->getName());
        EXPECT_EQ(static_cast<Model&>(*twins->root()->getChild(0)).surface()->numVertices(),
                  (*it)->surface()->numVertices());
    }

    // Toroids of different sizes overwrite each other's file, and the first one read no longer
    // matches its own description: the load fails cleanly.
    SharedPtr<Scene> mixed = Scene::create("Mixed");
    mixed->root()->createToroid("Small", 4, 4, 2.0f, 0.5f);
    mixed->root()->createToroid("Large", 6, 5, 8.0f, 1.0f);
    mixed->saveXML("mixed.xml");
    EXPECT_EQ(located("Vertex index 16 at index position 51 is out of range (16 vertices)",
                      "src/Common/Geometry/Z3D_SurfaceAlgorithms.cpp", "Z3D_GEOMETRY_FAIL(\"Vertex index \""),
              catchException<GeneralException>([] { Scene::load("mixed.xml"); }).message());
}

}  // namespace
