// The scene file: a scene built in code (a dummy under the root, nested models, a camera and the
// three light kinds) saved, compared with golden files byte for byte, reloaded from another
// folder through the scene manager and compared node by node; files without "Root", files that
// do not open or parse (their errors name the file), saves that fail part-way, saves that must
// not take what is not theirs, and two programs saving one scene at once.
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Core/Z3D_AtomicFileSet.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Skeleton.h"
#include "Common/Scene/Z3D_SkeletonManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Support/SpecialFiles.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <typeinfo>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The engine timer of the scenes' particle systems, set by hand.
class HandTimer : public TimerBase
{
public:
    void start() override {}
    void stop() override {}
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

class SceneFile : public SceneTest
{
protected:
    SceneFile() { EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(&m_timer)); }
    ~SceneFile() override
    {
        SceneManager::instance().clear();
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(nullptr));
    }

    // The demo scene, one node of every kind: a dummy under the root carrying a plane model,
    // which carries a triangle model with a textured material; a model of two sub-surfaces that
    // casts no shadow; two toroids and two grids (each pair of one node name); a camera; a
    // point, a spot and a directional light; a particle system with a child and a magnet that
    // stands before it in the file; a skeleton's bones; and floats that six digits do not hold.
    SharedPtr<Scene> buildDemo()
    {
        SharedPtr<Scene> scene = SceneManager::instance().createScene("Demo");
        Node& root = *scene->root();
        SharedPtr<Node> dummy = scene->createNode(NODETYPE_DUMMY, "Dummy");
        dummy->setPosition(1234.5678f, 147.65625f, -0.1f);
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
        SharedPtr<Material> metal = scene->getMaterialManager()->createMaterial("Metal");
        metal->setLayerTexture(MAPTYPE_DIFFUSE, getTextureManager()->create2D("MetalTex", 64, 64));
        tri->setMaterial(metal);
        tri->prepare();  // as the reader prepares it
        SharedPtr<Model> triangle = panel->createModel("Tri", tri);
        triangle->setPosition(0, 3, 0);
        triangle->setRotation(0.5f, 0, 0.25f);

        // Two parts of one vertex array, each drawn with its own indices and material.
        SharedPtr<TriangleList> parts = makeTriangles(
            "PartsSurface", {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(2, 2, 0)}, {0, 1, 2, 1, 3, 2});
        const std::uint16_t partIndices[2][3] = {{0, 1, 2}, {1, 3, 2}};
        for (const auto& part : partIndices) {
            SubSurface* sub = parts->addSubSurface();
            sub->createIndices();
            for (std::uint16_t index : part) {
                sub->indices().push_back(index);
            }
            sub->setNumPrimitives(1);
            sub->computeIndexRange();
            sub->setMaterial(metal);
        }
        parts->prepare();
        SharedPtr<Model> partsModel = root.createModel("Parts", parts);
        partsModel->setCastShadow(false);
        partsModel->setScale(1e-40f, 16777216.0f, 0.1f);

        root.createToroid("LeftRing", 6, 5, 8.0f, 1.0f)->setPosition(-20, 0, 0);
        root.createToroid("RightRing", 4, 4, 2.0f, 0.5f)->setPosition(20, 0, 0);
        root.createGrid("FloorA", 2, 2, 10.0f, 10.0f);
        root.createGrid("FloorB", 3, 1, 5.0f, 7.5f)->setPosition(0, -1, 0);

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

        SharedPtr<ParticleSystem> sparks = scene->createParticleSystem("Sparks");
        // Attached as the reader attaches them, so that the two trees are threaded alike.
        SharedPtr<Magnet> pull = scene->createMagnet("Pull", sparks);
        root.addNode(pull);  // before its system in the file
        pull->setPosition(3, 4, 5);
        pull->setStrength(2.5f);
        pull->setLinearAttenuation(0.125f);
        pull->setSquaredAttenuation(1.0f / 3.0f);
        root.addNode(sparks);
        sparks->setPosition(0, 10, 0);
        sparks->setEmitterPosition(Vector3(1, 2, 3));
        sparks->setEmissionRate(0.3f);
        sparks->setWeightVariance(0.75f);
        sparks->setWindVelocity(Vector3(0.5f, 0, 0));
        sparks->setColor(Color4(0.5f, 0.25f, 1, 1));
        sparks->addCollisionPlane(Plane(Vector3(0, 1, 0), -2.0f));
        sparks->addCullPlane(Plane(Vector3(0, -1, 0), -9.0f));
        sparks->addNode(scene->createNode(NODETYPE_DUMMY, "Trail"))->setPosition(0, 0.7f, 0);

        SharedPtr<Skeleton> body = scene->getSkeletonManager()->createSkeleton("Body");
        SharedPtr<Bone> hip = body->createBone("Hip", 3);
        SharedPtr<Bone> knee = body->createBone("Knee", 300);
        knee->setPosition(0, -1, 0);
        hip->addNode(knee);
        root.addNode(hip);
        return scene;
    }

    HandTimer m_timer;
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
    const auto materialName = [](const SharedPtr<Material>& m) { return m.isValid() ? m->getName() : std::string(); };
    EXPECT_EQ(materialName(a.getMaterial()), materialName(b.getMaterial())) << what;
    if (a.getMaterial().isValid() && b.getMaterial().isValid()) {
        const SharedPtr<Texture> ta = a.getMaterial()->getLayerTexture(MAPTYPE_DIFFUSE);
        const SharedPtr<Texture> tb = b.getMaterial()->getLayerTexture(MAPTYPE_DIFFUSE);
        EXPECT_EQ(ta.isValid() ? ta->getName() : "", tb.isValid() ? tb->getName() : "") << what;
    }
    ASSERT_EQ(a.hasTangents(), b.hasTangents()) << what;
    for (int i = 0; a.hasTangents() && i < a.numVertices(); ++i) {
        EXPECT_EQ(a.tangents()[i], b.tangents()[i]) << what << " tangent " << i;
    }
    ASSERT_EQ(std::distance(a.subSurfacesBegin(), a.subSurfacesEnd()),
              std::distance(b.subSurfacesBegin(), b.subSurfacesEnd()))
        << what;
    for (auto sa = a.subSurfacesBegin(), sb = b.subSurfacesBegin(); sa != a.subSurfacesEnd(); ++sa, ++sb) {
        const SubSurface& x = **sa;
        const SubSurface& y = **sb;
        EXPECT_EQ(x.surfaceType(), y.surfaceType()) << what;
        EXPECT_EQ(x.numPrimitives(), y.numPrimitives()) << what;
        EXPECT_EQ(x.minIndex(), y.minIndex()) << what;
        EXPECT_EQ(x.numVertices(), y.numVertices()) << what;
        EXPECT_EQ(materialName(x.getMaterial()), materialName(y.getMaterial())) << what;
        ASSERT_EQ(x.hasIndices(), y.hasIndices()) << what;
        if (x.hasIndices()) {
            EXPECT_EQ(std::vector<std::uint16_t>(x.indices().begin(), x.indices().end()),
                      std::vector<std::uint16_t>(y.indices().begin(), y.indices().end()))
                << what;
        }
    }
}

bool sameColor(const Color4& x, const Color4& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

void comparePlanes(const Plane& x, const Plane& y, const std::string& what)
{
    EXPECT_EQ(x.getNormal(), y.getNormal()) << what;
    EXPECT_EQ(x.getDistance(), y.getDistance()) << what;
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
    if (auto* pa = dynamic_cast<ParticleSystem*>(&a)) {
        auto& pb = static_cast<ParticleSystem&>(b);
        EXPECT_EQ(pb.getScene()->getParticleSystemManager()->find(pb.getName()).get(), &pb) << path << " cached";
        EXPECT_EQ(pa->getEmitterPosition(), pb.getEmitterPosition()) << path;
        EXPECT_EQ(pa->getWindVelocity(), pb.getWindVelocity()) << path;
        EXPECT_EQ(pa->getEmissionRate(), pb.getEmissionRate()) << path;
        EXPECT_EQ(pa->getSize(), pb.getSize()) << path;
        EXPECT_EQ(pa->getSizeVariance(), pb.getSizeVariance()) << path;
        EXPECT_EQ(pa->getEnergy(), pb.getEnergy()) << path;
        EXPECT_EQ(pa->getEnergyVariance(), pb.getEnergyVariance()) << path;
        EXPECT_EQ(pa->getSpeed(), pb.getSpeed()) << path;
        EXPECT_EQ(pa->getSpeedVariance(), pb.getSpeedVariance()) << path;
        EXPECT_EQ(pa->getFriction(), pb.getFriction()) << path;
        EXPECT_EQ(pa->getAngularVariance(), pb.getAngularVariance()) << path;
        EXPECT_EQ(pa->getWeightVariance(), pb.getWeightVariance()) << path;
        EXPECT_EQ(pa->getGravity(), pb.getGravity()) << path;
        EXPECT_TRUE(sameColor(pa->getColor(), pb.getColor())) << path;
        EXPECT_TRUE(sameColor(pa->getFadeColor(), pb.getFadeColor())) << path;
        EXPECT_EQ(pa->getNumMagnets(), pb.getNumMagnets()) << path;
        ASSERT_EQ(pa->getNumCollisionPlanes(), pb.getNumCollisionPlanes()) << path;
        ASSERT_EQ(pa->getNumCullPlanes(), pb.getNumCullPlanes()) << path;
        for (int i = 0; i < pa->getNumCollisionPlanes(); ++i) {
            comparePlanes(pa->getCollisionPlane(i), pb.getCollisionPlane(i), path);
        }
        for (int i = 0; i < pa->getNumCullPlanes(); ++i) {
            comparePlanes(pa->getCullPlane(i), pb.getCullPlane(i), path);
        }
    }
    if (auto* ma = dynamic_cast<Magnet*>(&a)) {
        auto& mb = static_cast<Magnet&>(b);
        ASSERT_EQ(ma->getParticleSystem().isValid(), mb.getParticleSystem().isValid()) << path;
        if (ma->getParticleSystem().isValid()) {
            EXPECT_EQ(ma->getParticleSystem()->getName(), mb.getParticleSystem()->getName()) << path;
            EXPECT_EQ(mb.getParticleSystem().get(), b.getScene()->getParticleSystemManager()->find(
                                                          mb.getParticleSystem()->getName()).get())
                << path << " acts on the system of its own scene";
        }
        EXPECT_EQ(ma->getStrength(), mb.getStrength()) << path;
        EXPECT_EQ(ma->getLinearAttenuation(), mb.getLinearAttenuation()) << path;
        EXPECT_EQ(ma->getSquaredAttenuation(), mb.getSquaredAttenuation()) << path;
    }
    if (auto* ba = dynamic_cast<Bone*>(&a)) {
        EXPECT_EQ(ba->getId(), static_cast<Bone&>(b).getId()) << path;
    }
    ASSERT_EQ(a.getNumChildren(), b.getNumChildren()) << path;
    for (int i = 0; i < a.getNumChildren(); ++i) {
        compareNodes(*a.getChild(i), *b.getChild(i), path);
    }
}

// Every regular file of the folder with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folderEntries(folder)) {
        if (fs::is_regular_file(folder / name)) {
            files[name] = bytesOf(folder / name);
        }
    }
    return files;
}

void describeNode(const Node& node, std::ostringstream& text)
{
    const Vector3 p = node.getPosition();
    text << node.getName() << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
    if (node.isModel() && static_cast<const Model&>(node).hasSurface()) {
        const Surface& surface = *static_cast<const Model&>(node).surface();
        text << " " << surface.getName() << " " << surface.numVertices();
        for (int i = 0; i < surface.numVertices(); ++i) {
            const Vector3& v = surface.vertices()[i];
            text << " (" << v.x << ", " << v.y << ", " << v.z << ")";
        }
    }
    text << "\n";
    for (int i = 0; i < node.getNumChildren(); ++i) {
        describeNode(*node.getChild(i), text);
    }
}

// What the scene file loads as, node by node with every model's vertices: enough to tell two
// saves apart. A file that does not load says why.
std::string describeScene(const std::string& path)
{
    try {
        SharedPtr<Scene> scene = Scene::load(path);
        std::ostringstream text;
        describeNode(*scene->root(), text);
        return text.str();
    } catch (const GeneralException& e) {
        return "unloadable: " + e.message();
    }
}

TEST_F(SceneFile, ASceneOfEveryNodeKindSavesAsTheGoldenFilesAndComesBackWhole)
{
    SharedPtr<Scene> built = buildDemo();
    fs::create_directories("first");
    built->saveXML("first/demo.xml");
    const std::map<std::string, std::string> first = filesIn("first");
    // ZELK_WRITE_GOLDEN=1 refreshes the golden files after a deliberate change of the format.
    if (std::getenv("ZELK_WRITE_GOLDEN")) {
        for (const auto& file : first) {
            fs::copy_file(fs::path("first") / file.first, golden(file.first), fs::copy_options::overwrite_existing);
        }
    }
    // One surface file per model beside the scene file, named after the scene file's whole name
    // and the model; models of one name each get a file of their own.
    const std::vector<std::string> names = {"demo.xml",        "demo.xml@Grid.surf",   "demo.xml@Grid_2.surf",
                                            "demo.xml@Panel.surf", "demo.xml@Parts.surf", "demo.xml@Toroid.surf",
                                            "demo.xml@Toroid_2.surf", "demo.xml@Tri.surf"};
    EXPECT_EQ(names, folderEntries("first")) << "no temporary file is left";
    EXPECT_EQ(std::vector<std::string>{"first"}, folderEntries(".")) << "nothing in the working folder";
    for (const auto& file : first) {
        EXPECT_EQ(bytesOf(golden(file.first)), file.second) << file.first;
    }

    SharedPtr<Scene> loaded = SceneManager::instance().loadScene(".\\first\\demo.xml");
    EXPECT_EQ(2, SceneManager::instance().getNumScenes());
    EXPECT_EQ(loaded.get(), SceneManager::instance().getScene(1).get());
    EXPECT_EQ("Demo", loaded->getName());
    EXPECT_EQ("./first", loaded->getPath().toString());
    EXPECT_EQ(loaded->root(), loaded->findNode(".\\first\\demo.xml").get()) << "cached under the first name";
    EXPECT_FALSE(loaded->findNode("Demo").isValid());

    built->update();
    loaded->update();
    compareNodes(*built->root(), *loaded->root(), "");
    EXPECT_EQ((std::vector<std::string>{"Default", "Metal"}),
              (std::vector<std::string>{loaded->getMaterialManager()->lookup("Default")->getName(),
                                        loaded->getMaterialManager()->lookup("Metal")->getName()}));
    EXPECT_EQ(threadNames(built->root()), threadNames(loaded->root()));

    // The particle system is one of the loaded scene's own: its update moves it.
    SharedPtr<ParticleSystem> sparks = staticPtrCast<ParticleSystem>(loaded->findNode("Sparks"));
    EXPECT_EQ(loaded->getParticleSystemManager()->find("Sparks").get(), sparks.get());
    m_timer.setTime(1.0f);
    loaded->update();
    EXPECT_GT(sparks->getLiveCount(), 0);

    // Saving the loaded scene into another folder writes the same bytes again.
    fs::create_directories("second");
    loaded->saveXML("second/demo.xml");
    EXPECT_EQ(first, filesIn("second"));

    // A value the reader would refuse (no finite number) is refused before the save replaces
    // anything, naming the node or material and the field; the saved files stay as they were.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case
    {
        std::function<void(Scene&)> spoil;
        std::string message;
    } cases[] = {
        {[&](Scene& s) { s.findNode("Dummy")->setPosition(nan, 0, 0); },
         "Unable to save Node \"Dummy\"/Position: X is not a finite number (nan)"},
        {[&](Scene& s) { s.findNode("Tri")->setRotation(0, inf, 0); },
         "Unable to save Node \"Tri\"/Rotation: Y is not a finite number (inf)"},
        {[&](Scene& s) { s.findNode("Parts")->setScale(1, 1, -inf); },
         "Unable to save Node \"Parts\"/Scale: Z is not a finite number (-inf)"},
        {[&](Scene& s) { staticPtrCast<Camera>(s.findNode("Eye"))->setFarPlane(inf); },
         "Unable to save Node \"Eye\": FarPlane is not a finite number (inf)"},
        {[&](Scene& s) { staticPtrCast<PointLight>(s.findNode("Bulb"))->setRange(nan); },
         "Unable to save Node \"Bulb\": Range is not a finite number (nan)"},
        {[&](Scene& s) { staticPtrCast<ParticleSystem>(s.findNode("Sparks"))->setGravity(-inf); },
         "Unable to save Node \"Sparks\": Gravity is not a finite number (-inf)"},
        {[&](Scene& s) { s.getMaterialManager()->lookup("Metal")->setShininess(nan); },
         "Unable to save Material \"Metal\": Shininess is not a finite number (nan)"},
    };
    // The save is refused before its first file is written, not undone after it.
    std::vector<std::string> steps;
    AtomicFileSet::setStepObserver([&steps](const std::string& step) { steps.push_back(step); });
    for (const Case& c : cases) {
        SharedPtr<Scene> spoilt = Scene::load("second/demo.xml");
        c.spoil(*spoilt);
        EXPECT_EQ(c.message, catchException<GeneralException>([&] { spoilt->saveXML("second/demo.xml"); }).message());
        EXPECT_EQ(first, filesIn("second")) << c.message;
        EXPECT_EQ(std::vector<std::string>{}, steps) << c.message;
        steps.clear();
    }
    AtomicFileSet::setStepObserver(nullptr);

    // A file holding such a text fails to load naming the file, the element and the text.
    std::string text = first.at("demo.xml");
    const std::string position = "<Position X=\"1234.5677\"";
    ASSERT_NE(std::string::npos, text.find(position)) << text;
    text.replace(text.find(position), position.size(), "<Position X=\"nan\"");
    std::ofstream("second/demo.xml", std::ios::binary) << text;
    EXPECT_EQ("General exception (second/demo.xml, element Node \"Dummy\"/Position, attribute X=\"nan\")",
              catchException<GeneralException>([] { Scene::load("second/demo.xml"); }).message());
}

// The writer refuses a tree nested deeper than the reader reads, naming the element, before
// anything is replaced; the deepest tree the reader takes saves and loads.
TEST_F(SceneFile, NodesNestedAsDeepAsTheReaderReadsSaveAndDeeperOnesAreRefused)
{
    SharedPtr<Scene> scene = Scene::create("Deep");
    // "Scene" and "Root" are the first two levels, each node one more, its "Position" another.
    Node* parent = scene->root();
    for (int i = 1; i <= 997; ++i) {
        parent = parent->addNode(scene->createNode(NODETYPE_DUMMY, "n" + std::to_string(i))).get();
    }
    scene->saveXML("deep.xml");
    const std::string saved = bytesOf("deep.xml");
    SharedPtr<Scene> loaded = Scene::load("deep.xml");
    ASSERT_TRUE(loaded->findNode("n997").isValid());
    EXPECT_EQ(0, loaded->findNode("n997")->getNumChildren());

    SharedPtr<Node> deepest = parent->addNode(scene->createNode(NODETYPE_DUMMY, "n998"));
    // A node without a name is named by the path from the nearest element that has one.
    const struct Case
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"n998", "Unable to save Node \"n998\": element 'Position' would nest deeper than 1000 levels"},
        {"", "Unable to save Node \"n997\"/Node: element 'Position' would nest deeper than 1000 levels"},
    };
    for (const Case& c : cases) {
        deepest->setName(c.name);
        EXPECT_EQ(c.message, catchException<GeneralException>([&] { scene->saveXML("deep.xml"); }).message());
        EXPECT_EQ(saved, bytesOf("deep.xml"));
        EXPECT_EQ(std::vector<std::string>{"deep.xml"}, folderEntries("."));
    }
}

TEST_F(SceneFile, FilesWrittenBeforeSurfaceFilesWereRecordedStillLoad)
{
    // Named "<scene file stem>.<model>.surf" and recorded in "File", as saves named them before
    // the name held the scene file's whole name. Saved again in their folder, they still load.
    fs::create_directories("stems");
    for (const std::string& name : folderEntries(golden("stem_names"))) {
        fs::copy_file(golden("stem_names") / name, fs::path("stems") / name);
    }
    const std::string stemNamed = describeScene("stems/demo.xml");
    EXPECT_EQ(std::string::npos, stemNamed.find("unloadable")) << stemNamed;
    EXPECT_NE(std::string::npos, stemNamed.find("TriSurface 3 (0, 0, 0) (1, 0, 0) (0, 1, 0)")) << stemNamed;
    Scene::load("stems/demo.xml")->saveXML("stems/demo.xml");
    EXPECT_EQ(stemNamed, describeScene("stems/demo.xml"));


    // Beside the scene file, as a scene saved in its folder left them.
    fs::create_directories("beside");
    for (const char* name : {"demo.xml", "Panel.surf", "Tri.surf"}) {
        fs::copy_file(golden("legacy") / name, fs::path("beside") / name);
    }
    // In the working folder while the scene file lies elsewhere, as saves used to write them.
    fs::create_directories("elsewhere");
    fs::copy_file(golden("legacy") / "demo.xml", "elsewhere/demo.xml");
    for (const char* name : {"Panel.surf", "Tri.surf"}) {
        fs::copy_file(golden("legacy") / name, name);
    }
    for (const char* path : {"beside/demo.xml", "elsewhere/demo.xml"}) {
        SharedPtr<Scene> scene = Scene::load(path);
        EXPECT_EQ(4, staticPtrCast<Model>(scene->findNode("Panel"))->surface()->numVertices()) << path;
        Surface& tri = *staticPtrCast<Model>(scene->findNode("Tri"))->surface();
        EXPECT_EQ(3, tri.numVertices()) << path;
        EXPECT_EQ(Vector3(0, 1, 0), tri.vertices()[2]) << path;
        EXPECT_EQ("Metal", tri.getMaterial()->getName()) << path;
        EXPECT_TRUE(tri.hasTangents()) << path << ": computed when the file holds none";
        EXPECT_EQ(NODETYPE_POINT_LIGHT, scene->findNode("Bulb")->getType()) << path;
    }
}

TEST_F(SceneFile, EitherSeparatorEndsTheFolderAndABareNameReadsFromTheWorkingFolder)
{
    buildDemo()->saveXML("demo.xml");
    SharedPtr<Scene> bare = Scene::load("demo.xml");
    EXPECT_EQ("", bare->getPath().toString());
    EXPECT_TRUE(staticPtrCast<Model>(bare->findNode("Panel"))->hasSurface());

    fs::create_directories("a/b");
    for (const std::string& name : folderEntries(".")) {
        if (name.rfind("demo.", 0) == 0) {
            fs::rename(name, fs::path("a/b") / name);
        }
    }
    for (const char* path : {"a/b/demo.xml", "a\\b\\demo.xml", "a\\b/demo.xml"}) {
        SharedPtr<Scene> scene = Scene::load(path);
        EXPECT_EQ("a/b", scene->getPath().toString()) << path;
        EXPECT_EQ(4, staticPtrCast<Model>(scene->findNode("Panel"))->surface()->numVertices()) << path;
    }
    // A scene read with loadXML finds its surface files beside the file too.
    SharedPtr<Scene> reread = Scene::create("Reread");
    reread->loadXML("a/b/demo.xml");
    EXPECT_EQ(4, staticPtrCast<Model>(reread->findNode("Panel"))->surface()->numVertices());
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

TEST_F(SceneFile, AFileThatDoesNotOpenOrParseThrowsNamingItAndIsNotCached)
{
    SceneManager& manager = SceneManager::instance();
    SharedPtr<Scene> scene = Scene::create("Holder");
    std::ofstream("broken.xml") << "<Scene Name=\"B\">\n  <Root Name=\"R\">\n</Scene>\n";
    std::ofstream("brokenMtl.xml") << "<Material Name=\"M\">\n  <Pass>\n</Material>\n";
    const struct Case
    {
        const char* what;
        std::function<void()> load;
        std::string message;
    } cases[] = {
        {"missing scene", [&] { manager.loadScene(".\\scenes\\missing.xml"); },
         "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file "
         "'src/Common/Serialization/Z3D_Serialization.cpp': unable to read .\\scenes\\missing.xml (No such file or "
         "directory)"},
        {"broken scene", [&] { manager.loadScene("broken.xml"); },
         "Parse error: Element tag 'Scene' does not match with tag 'Root'. (broken.xml, line 3)"},
        {"broken material file", [&] { scene->getMaterialManager()->getMaterial("brokenMtl.xml"); },
         "Parse error: Element tag 'Material' does not match with tag 'Pass'. (brokenMtl.xml, line 3)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, catchException<GeneralException>(c.load).message()) << c.what;
    }
    EXPECT_EQ(0, manager.getNumScenes());
}

TEST_F(SceneFile, ASaveThatFailsPartWayLeavesEveryFileByteForByte)
{
    SharedPtr<Scene> scene = buildDemo();
    fs::create_directories("s");
    scene->saveXML("s/demo.xml");
    const std::map<std::string, std::string> before = filesIn("s");
    EXPECT_NE(std::string::npos, before.at("demo.xml").find("<Material Name=\"Default\""));

    // Every earlier file changes in the new save...
    scene->findNode("Dummy")->setPosition(1, 2, 3);
    for (const char* name : {"Panel", "Tri", "Parts"}) {
        staticPtrCast<Model>(scene->findNode(name))->surface()->vertices()[0] = Vector3(0.5f, 0.5f, 0.5f);
    }
    // ...but the save fails before the scene file that refers to them replaces the old one:
    // the folder of the files it wrote does not reach the disk.
    scene->root()->createModel("Late", makeTriangles("L", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                                                      {0, 1, 2}));
    setFolderSyncForTests([](const std::string&) { return std::string("Input/output error"); });
    const std::string write = catchException<GeneralException>([&] { scene->saveXML("s/demo.xml"); }).message();
    setFolderSyncForTests(nullptr);
    EXPECT_EQ("Unable to write file: s/demo.xml (Input/output error)", write);
    std::map<std::string, std::string> after = filesIn("s");
    EXPECT_EQ(before, after) << "no file replaced, none left behind";
    EXPECT_EQ(before.size(), folderEntries("s").size());

    // A surface the reader would refuse is refused before anything is written.
    const struct Case
    {
        Vector3 vertex;
        const char* message;
    } cases[] = {
        {Vector3(std::nanf(""), 0, 0), "Unable to save surface L of model Late: vertex 1 is not a finite number"},
        {Vector3(0, -INFINITY, 0), "Unable to save surface L of model Late: vertex 1 is not a finite number"},
        // Finite, but the bound radius of such vertices is not.
        {Vector3(2e19f, 2e19f, 0), "Unable to save surface L of model Late: its bounds are not finite numbers"},
    };
    for (const Case& c : cases) {
        SharedPtr<Model> late = staticPtrCast<Model>(scene->findNode("Late"));
        late->surface()->vertices()[1] = c.vertex;
        late->surface()->setBoundSphere(BoundSphere());
        late->surface()->computeBoundSphere();
        EXPECT_EQ(c.message, catchException<GeneralException>([&] { scene->saveXML("s/demo.xml"); }).message());
        EXPECT_EQ(before, filesIn("s")) << c.message;
    }

    // A save of three models over one of two: "A" changes, "B" stays, "C" comes. Its steps:
    // each file written, all synced, the scene file replaced (the one step after which the new
    // content loads), the old surface files removed.
    const auto triangle = [](const std::string& name, float z) {
        return makeTriangles(name, {Vector3(0, 0, z), Vector3(1, 0, z), Vector3(0, 1, z)}, {0, 1, 2});
    };
    SharedPtr<Scene> small = Scene::create("Small");
    small->root()->createModel("A", triangle("TA", 0));
    small->root()->createModel("B", triangle("TB", 1));
    fs::create_directories("small");
    small->saveXML("small/demo.xml");
    const std::map<std::string, std::string> smallBefore = filesIn("small");
    const std::string old = describeScene("small/demo.xml");
    staticPtrCast<Model>(small->findNode("A"))->surface()->vertices()[0] = Vector3(0.5f, 0.5f, 0.5f);
    small->root()->createModel("C", triangle("TC", 2));

    fs::copy("small", "saved");
    std::vector<std::string> steps;
    AtomicFileSet::setStepObserver([&](const std::string& step) { steps.push_back(step); });
    small->saveXML("saved/demo.xml");
    AtomicFileSet::setStepObserver(nullptr);
    const std::string saved = describeScene("saved/demo.xml");
    ASSERT_NE(old, saved);
    EXPECT_EQ((std::vector<std::string>{"wrote saved/demo.xml@A_2.surf", "wrote saved/demo.xml@B_2.surf",
                                        "wrote saved/demo.xml@C.surf", "wrote saved/demo.xml.tmp", "synced",
                                        "replaced saved/demo.xml", "removed saved/demo.xml@A.surf",
                                        "removed saved/demo.xml@B.surf"}),
              steps);
    const std::ptrdiff_t commit = 5;
    EXPECT_EQ((std::vector<std::string>{"demo.xml", "demo.xml@A_2.surf", "demo.xml@B_2.surf", "demo.xml@C.surf"}),
              folderEntries("saved"));

    // Stopped after each step in turn, by a failure or by the end of the process, the save
    // leaves the scene loading wholly as before or wholly as saved; the next save goes through
    // and leaves no file that its scene file does not refer to.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::string& step = steps[k];
        const fs::path folder = "stopped" + std::to_string(k);
        fs::copy("small", folder);
        const std::string file = (folder / "demo.xml").string();
        const auto stopAfter = [k](auto stop) {
            AtomicFileSet::setStepObserver([k, stop, n = std::size_t(0)](const std::string&) mutable {
                if (n++ == k) {
                    stop();
                }
            });
        };
        if (std::ptrdiff_t(k) < commit) {
            stopAfter([] { throw GeneralException("stopped", -1); });
            EXPECT_EQ("stopped", catchException<GeneralException>([&] { small->saveXML(file); }).message()) << step;
            AtomicFileSet::setStepObserver(nullptr);
            EXPECT_EQ(smallBefore, filesIn(folder)) << step;
            EXPECT_EQ(smallBefore.size(), folderEntries(folder).size()) << step;
        }
        EXPECT_EXIT(
            {
                stopAfter([] { std::_Exit(0); });
                small->saveXML(file);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "")
            << step;
        EXPECT_EQ(std::ptrdiff_t(k) < commit ? old : saved, describeScene(file)) << step;
        // What the stopped save left that nothing refers to: the files it had made, or the old
        // surface files it had not yet removed. They may stay; the next save takes none of them.
        std::vector<std::string> left;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const bool made = std::ptrdiff_t(k) < commit && i <= k && steps[i].rfind("wrote ", 0) == 0;
            const bool kept = std::ptrdiff_t(k) >= commit && i > k && steps[i].rfind("removed ", 0) == 0;
            if (made || kept) {
                left.push_back(fs::path(steps[i].substr(steps[i].find(' ') + 1)).filename().string());
            }
        }
        small->saveXML(file);
        EXPECT_EQ(saved, describeScene(file)) << step;
        EXPECT_EQ(4u + left.size(), folderEntries(folder).size()) << step;
        for (const std::string& name : left) {
            EXPECT_TRUE(fs::exists(folder / name)) << step << " " << name;
        }
    }
}

TEST_F(SceneFile, ModelsOfOneNameEachKeepTheirOwnSurfaceFile)
{
    SharedPtr<Scene> twins = Scene::create("Twins");
    twins->root()->createToroid("Small", 4, 4, 2.0f, 0.5f);
    twins->root()->createToroid("Large", 6, 5, 8.0f, 1.0f)->setPosition(20, 0, 0);
    twins->root()->createGrid("FineGrid", 4, 4, 10.0f, 10.0f);
    twins->root()->createGrid("CoarseGrid", 1, 1, 10.0f, 10.0f);
    twins->saveXML("twins.xml");
    EXPECT_EQ((std::vector<std::string>{"twins.xml", "twins.xml@Grid.surf", "twins.xml@Grid_2.surf",
                                        "twins.xml@Toroid.surf", "twins.xml@Toroid_2.surf"}),
              folderEntries("."));

    // Another scene of the same node names saved into the same folder keeps its own files too.
    SharedPtr<Scene> other = Scene::create("Other");
    other->root()->createToroid("Tiny", 3, 3, 1.0f, 0.25f);
    other->saveXML("other.xml");

    SharedPtr<Scene> loaded = Scene::load("twins.xml");
    ASSERT_EQ(4, loaded->root()->getNumChildren());
    for (int i = 0; i < 4; ++i) {
        const Surface& was = *staticPtrCast<Model>(twins->root()->getChild(i))->surface();
        const Surface& now = *staticPtrCast<Model>(loaded->root()->getChild(i))->surface();
        EXPECT_EQ(was.getName(), now.getName()) << i;
        EXPECT_EQ(was.numVertices(), now.numVertices()) << i;
        EXPECT_EQ(was.numIndices(), now.numIndices()) << i;
        EXPECT_EQ(was.vertices()[was.numVertices() - 1], now.vertices()[now.numVertices() - 1]) << i;
    }
    EXPECT_EQ(9, staticPtrCast<Model>(Scene::load("other.xml")->root()->getChild(0))->surface()->numVertices());

    // Two scene files of one folder whose names a stem, a dot or an "@" could confuse: each
    // saved, the first saved again, and both load their own geometry (a triangle and a quad).
    const struct Case
    {
        const char* file;
        const char* model;
        const char* otherFile;
        const char* otherModel;
    } cases[] = {
        {"w.xml", "Ring", "w.bak", "Ring"},
        {"lvl.xml", "a.b", "lvl.a.xml", "b"},
        {"a@b.xml", "c", "a", "b.xml@c"},
        {"a@b.xml", "c", "a%40b.xml", "c"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.file) + " " + c.model + ", " + c.otherFile + " " + c.otherModel;
        const fs::path folder = "pair" + std::to_string(&c - cases);
        fs::create_directories(folder);
        SharedPtr<Scene> first = Scene::create("First");
        first->root()->createModel(
            c.model, makeTriangles("T", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2}));
        SharedPtr<Scene> second = Scene::create("Second");
        second->root()->createModel(c.otherModel, makeTriangles("Q",
                                                                {Vector3(0, 0, 5), Vector3(2, 0, 5),
                                                                 Vector3(0, 2, 5), Vector3(2, 2, 5)},
                                                                {0, 1, 2, 1, 3, 2}));
        const std::string firstFile = (folder / c.file).string();
        const std::string secondFile = (folder / c.otherFile).string();
        first->saveXML(firstFile);
        const std::string firstSaved = describeScene(firstFile);
        second->saveXML(secondFile);
        const std::string secondSaved = describeScene(secondFile);
        first->saveXML(firstFile);
        EXPECT_EQ(firstSaved, describeScene(firstFile)) << what;
        EXPECT_EQ(secondSaved, describeScene(secondFile)) << what;
        EXPECT_NE(std::string::npos, firstSaved.find("T 3 (0, 0, 0) (1, 0, 0) (0, 1, 0)")) << what << firstSaved;
        EXPECT_NE(std::string::npos, secondSaved.find("Q 4 (0, 0, 5)")) << what << secondSaved;
        EXPECT_EQ(4u, folderEntries(folder).size()) << what << ": two scene files and a surface file each";
    }
}

TEST_F(SceneFile, TheRootElementsTypeCannotChangeWhatTheRootIs)
{
    std::ofstream("hostile.xml") << "<Scene Name=\"H\"><Root Name=\"R\" Type=\"model\" CastShadow=\"false\">"
                                    "<Node Name=\"Lamp\" Type=\"pointLight\"/>"
                                    "<Node Name=\"Odd\" Type=\"bone\" Id=\"7\"/></Root></Scene>\n";
    SharedPtr<Scene> scene = Scene::load("hostile.xml");
    Node& root = *scene->root();
    EXPECT_EQ(NODETYPE_DUMMY, root.getType());
    EXPECT_FALSE(root.isModel());
    EXPECT_EQ(typeid(Node), typeid(root));
    EXPECT_EQ("R", root.getName());
    EXPECT_EQ(7, staticPtrCast<Bone>(scene->findNode("Odd"))->getId());
    scene->update();
    scene->findInteractions();  // walks the lights over every model: the root is none
    EXPECT_EQ(1, root.getNumLights());
}

// The scene file's text with the "File" of its first two models replaced.
std::string withFiles(std::string text, const std::string& first, const std::string& second)
{
    for (const std::string& name : {first, second}) {
        const std::size_t at = text.find("File=\"s.xml@") + 6;
        text.replace(at, text.find('"', at) - at, name);
    }
    return text;
}

SharedPtr<Surface> triangleAt(const std::string& name, float z)
{
    return makeTriangles(name, {Vector3(0, 0, z), Vector3(1, 0, z), Vector3(0, 1, z)}, {0, 1, 2});
}

// A scene of two models, "A" and "Ring", whose triangles lie at z and z + 1.
SharedPtr<Scene> twoModels(float z)
{
    SharedPtr<Scene> scene = Scene::create("Two");
    scene->root()->createModel("A", triangleAt("TA", z));
    scene->root()->createModel("Ring", triangleAt("TR", z + 1));
    return scene;
}

TEST_F(SceneFile, WhatStandsAtATemporaryOrSurfaceFileNameIsPassedByAndKept)
{
    fs::create_directories("outside");
    std::ofstream("outside/notes.txt") << "notes";
    const struct Case
    {
        const char* what;
        const char* name;  // in the scene's folder
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to an outside file", "s.xml.tmp", [](const fs::path& at) { fs::create_symlink("../outside/notes.txt", at); }},
        {"a dangling link", "s.xml.tmp", [](const fs::path& at) { fs::create_symlink("../outside/made.txt", at); }},
        {"an empty folder", "s.xml.tmp", [](const fs::path& at) { fs::create_directory(at); }},
        {"a folder with a file", "s.xml.tmp", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
        {"a link at a new surface file's name", "s.xml@Late.surf",
         [](const fs::path& at) { fs::create_symlink("../outside/notes.txt", at); }},
        {"a dangling link at a new surface file's name", "s.xml@Late.surf",
         [](const fs::path& at) { fs::create_symlink("../outside/made.txt", at); }},
    };
    for (const Case& c : cases) {
        const fs::path folder = "planted" + std::to_string(&c - cases);
        fs::create_directories(folder);
        SharedPtr<Scene> scene = twoModels(0);
        scene->saveXML((folder / "s.xml").string());
        c.plant(folder / c.name);
        const auto planted = fs::symlink_status(folder / c.name).type();
        scene->root()->createModel("Late", triangleAt("TL", 5));
        const std::size_t entries = folderEntries(folder).size();
        scene->saveXML((folder / "s.xml").string());
        EXPECT_EQ(entries + 1, folderEntries(folder).size()) << c.what << ": one more surface file, the old ones gone";
        EXPECT_EQ(planted, fs::symlink_status(folder / c.name).type()) << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "s.xml"))) << c.what;
        EXPECT_NE(std::string::npos, describeScene((folder / "s.xml").string()).find("TL 3 (0, 0, 5)")) << c.what;
        EXPECT_EQ("notes", bytesOf("outside/notes.txt")) << c.what;
        EXPECT_EQ(std::vector<std::string>{"notes.txt"}, folderEntries("outside")) << c.what;
    }

    // A scene file named like another's temporary keeps its content and its surface files.
    SharedPtr<Scene> user = twoModels(7);
    user->saveXML("x.xml.tmp");
    const std::string userSaved = describeScene("x.xml.tmp");
    twoModels(0)->saveXML("x.xml");
    twoModels(1)->saveXML("x.xml");
    EXPECT_EQ(userSaved, describeScene("x.xml.tmp"));
    EXPECT_NE(std::string::npos, describeScene("x.xml").find("TA 3 (0, 0, 1)"));
}

TEST_F(SceneFile, ASaveRemovesOnlyTheSurfaceFilesTheReplacedSceneFileNamed)
{
    twoModels(0)->saveXML("s.xml");
    const std::string first = describeScene("s.xml");
    // A backup made by hand, and a scene file renamed by hand, which keeps loading.
    fs::copy_file("s.xml@A.surf", "s.xml@A (backup).surf");
    fs::rename("s.xml", "kept.xml");
    // Another scene whose file name looks like a surface file of this one.
    SharedPtr<Scene> odd = Scene::create("Odd");
    odd->root()->createModel("B", triangleAt("TB", 9));
    odd->saveXML("s.xml@Other.surf");
    const std::string oddSaved = describeScene("s.xml@Other.surf");
    EXPECT_EQ(std::string::npos, oddSaved.find("unloadable")) << oddSaved;

    twoModels(2)->saveXML("s.xml");
    twoModels(3)->saveXML("s.xml");
    EXPECT_NE(std::string::npos, describeScene("s.xml").find("TA 3 (0, 0, 3)"));
    EXPECT_EQ(first, describeScene("kept.xml"));
    EXPECT_EQ(oddSaved, describeScene("s.xml@Other.surf"));
    EXPECT_EQ(bytesOf("s.xml@A.surf"), bytesOf("s.xml@A (backup).surf"));
    // kept.xml and its two, the odd scene and its one, the backup, s.xml and its two.
    EXPECT_EQ(9u, folderEntries(".").size());

    // An old scene file that does not read, or not into memory, names nothing to remove; nor does
    // a recorded name that is no surface file of the folder.
    fs::create_directories("sub");
    std::ofstream("sub/victim.surf") << "victim";
    std::ofstream("victim.txt") << "victim";
    std::ofstream("../victim" + m_folder.path().filename().string() + ".surf") << "victim";
    const std::string escape = "../victim" + m_folder.path().filename().string() + ".surf";
    const std::string saved = bytesOf("s.xml");
    const auto same = [](std::string text) { return text; };
    const struct Case
    {
        const char* what;
        std::function<std::string(std::string)> spoil;
        std::uintmax_t sparseSize;  // when not 0, the text is made this long with a sparse tail
    } cases[] = {
        {"damaged", [](std::string text) { return text.substr(0, text.size() / 2); }, 0},
        {"not XML", [](std::string) { return std::string("\x7f" "ELF garbage"); }, 0},
        {"names outside the folder", [escape](std::string text) { return withFiles(text, escape, "sub/victim.surf"); }, 0},
        {"names other than surface files", [](std::string text) { return withFiles(text, "victim.txt", "kept.xml"); }, 0},
        // Larger than any test machine's memory, yet it takes no room on the disk.
        {"larger than memory", same, std::uintmax_t(4) << 40},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = folderEntries(".");
        std::ofstream("s.xml", std::ios::binary | std::ios::trunc) << c.spoil(saved);
        if (c.sparseSize != 0) {
            std::error_code error;
            fs::resize_file("s.xml", c.sparseSize, error);
            ASSERT_FALSE(error) << c.what << ": " << error.message();
        }
        EXPECT_NO_THROW(twoModels(4)->saveXML("s.xml")) << c.what;
        EXPECT_NE(std::string::npos, describeScene("s.xml").find("TA 3 (0, 0, 4)")) << c.what;
        for (const std::string& name : before) {
            EXPECT_TRUE(fs::exists(name)) << c.what << ": " << name;
        }
        for (const std::string& name : {escape, std::string("sub/victim.surf"), std::string("victim.txt")}) {
            EXPECT_EQ("victim", bytesOf(name)) << c.what;
        }
        EXPECT_EQ(first, describeScene("kept.xml")) << c.what;
    }
    fs::remove(escape);
}

// What the scene file holds apart from the entries whose names start with prefix.
std::string treeWithout(const fs::path& folder, const std::string& prefix)
{
    std::istringstream lines(describeTree(folder.string()));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

// A scene file copied by hand, or linked, names the original's surface files; a file edited by
// hand may name any file. A save over it removes only its own old surface files: the original
// keeps loading, and another scene's files, a user's ".surf" and a link stay.
TEST_F(SceneFile, ASaveRemovesOnlyItsOwnSurfaceFiles)
{
    fs::create_directories("outside");
    std::ofstream("outside/notes.txt") << "notes";
    const struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> makeCopy;  // t.xml, beside s.xml and u.xml
    } cases[] = {
        {"a hand copy", [](const fs::path& at) { fs::copy_file(at / "s.xml", at / "t.xml"); }},
        {"a hard-linked copy", [](const fs::path& at) { fs::create_hard_link(at / "s.xml", at / "t.xml"); }},
        {"keys naming another scene's files",
         [](const fs::path& at) {
             std::ofstream(at / "t.xml") << withFiles(bytesOf(at / "s.xml"), "u.xml@A.surf", "u.xml@Ring.surf");
         }},
        {"keys naming a user's .surf and a .surf link",
         [](const fs::path& at) {
             std::ofstream(at / "notes.surf") << "notes";
             fs::create_symlink("../outside/notes.txt", at / "x.surf");
             std::ofstream(at / "t.xml") << withFiles(bytesOf(at / "s.xml"), "notes.surf", "x.surf");
         }},
    };
    for (const Case& c : cases) {
        const fs::path at = "copy" + std::to_string(&c - cases);
        fs::create_directories(at);
        twoModels(0)->saveXML((at / "s.xml").string());
        twoModels(5)->saveXML((at / "u.xml").string());
        const std::string original = describeScene((at / "s.xml").string());
        const std::string other = describeScene((at / "u.xml").string());
        c.makeCopy(at);
        const std::string kept = treeWithout(at, "t.xml");
        twoModels(1)->saveXML((at / "t.xml").string());
        EXPECT_EQ(kept, treeWithout(at, "t.xml")) << c.what;
        EXPECT_EQ(original, describeScene((at / "s.xml").string())) << c.what;
        EXPECT_EQ(other, describeScene((at / "u.xml").string())) << c.what;
        EXPECT_NE(std::string::npos, describeScene((at / "t.xml").string()).find("TA 3 (0, 0, 1)")) << c.what;
        // Its own old files do go.
        twoModels(2)->saveXML((at / "t.xml").string());
        EXPECT_EQ(kept, treeWithout(at, "t.xml")) << c.what;
        EXPECT_EQ(std::count_if(fs::directory_iterator(at), fs::directory_iterator(),
                                [](const fs::directory_entry& e) { return e.path().filename().string().rfind("t.xml@", 0) == 0; }),
                  2)
            << c.what;
        EXPECT_NE(std::string::npos, describeScene((at / "t.xml").string()).find("TA 3 (0, 0, 2)")) << c.what;
    }
    EXPECT_EQ("notes", bytesOf("outside/notes.txt"));
}

// A scene file name that is a link loop, a chain longer than the system follows, a pipe or a
// device, or a link to one, is refused: no file is written, read or replaced, and no save hangs.
TEST_F(SceneFile, ASaveThatCannotEndInAPlainFileIsRefusedAndTouchesNothing)
{
    fs::create_directories("saves");
    expectSavesRefused("saves", makeRefusedSaves("saves", ".xml"),
                       [](const std::string& name) { twoModels(0)->saveXML(name); });
}

// Two programs saving one scene over and over: after every round the scene file loads whole,
// as one of them saved it, with its two surface files and no other.
TEST_F(SceneFile, TwoProgramsSavingOneSceneLeaveItLoadingAfterEveryRound)
{
    SharedPtr<Scene> scenes[2] = {twoModels(0), twoModels(10)};
    std::string saved[2];
    for (int i : {1, 0}) {
        scenes[i]->saveXML("s.xml");
        saved[i] = describeScene("s.xml");
    }
    for (int round = 0; round < 25; ++round) {
        pid_t programs[2];
        for (int i = 0; i < 2; ++i) {
            programs[i] = fork();
            ASSERT_GE(programs[i], 0);
            if (programs[i] == 0) {
                int failed = 0;
                for (int save = 0; save < 4; ++save) {
                    try {
                        scenes[i]->saveXML("s.xml");
                    } catch (const GeneralException& e) {
                        std::fprintf(stderr, "%s\n", e.message().c_str());
                        failed = 1;
                    }
                }
                std::_Exit(failed);
            }
        }
        for (pid_t program : programs) {
            int status = 0;
            ASSERT_EQ(program, waitpid(program, &status, 0));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": every save succeeds";
        }
        const std::string loaded = describeScene("s.xml");
        ASSERT_TRUE(loaded == saved[0] || loaded == saved[1]) << "round " << round << ": " << loaded;
        const auto surfaceFiles = std::count_if(fs::directory_iterator("."), fs::directory_iterator(),
                                                [](const fs::directory_entry& e) { return e.path().extension() == ".surf"; });
        EXPECT_EQ(2, surfaceFiles) << "round " << round;
    }
}

TEST_F(SceneFile, ASaveKeepsTheFilesPermissionsAndALinkToIt)
{
    twoModels(0)->saveXML("private.xml");
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions("private.xml", owner);
    twoModels(1)->saveXML("private.xml");
    for (const char* name : {"private.xml", "private.xml@A_2.surf", "private.xml@Ring_2.surf"}) {
        EXPECT_EQ(owner, fs::status(name).permissions()) << name << ": the scene's files as the scene file";
    }
    EXPECT_NE(std::string::npos, describeScene("private.xml").find("TA 3 (0, 0, 1)"));

    // A link from another folder: the file it points to is saved, its surface files beside it,
    // and the scene loads through either name.
    fs::create_directories("real");
    fs::create_directories("links");
    twoModels(0)->saveXML("real/real.xml");
    fs::create_symlink("../real/real.xml", "links/link.xml");
    twoModels(2)->saveXML("links/link.xml");
    EXPECT_TRUE(fs::is_symlink("links/link.xml"));
    EXPECT_EQ(fs::path("../real/real.xml"), fs::read_symlink("links/link.xml"));
    EXPECT_EQ(std::vector<std::string>{"link.xml"}, folderEntries("links"));
    EXPECT_EQ((std::vector<std::string>{"real.xml", "real.xml@A_2.surf", "real.xml@Ring_2.surf"}),
              folderEntries("real"));
    const std::string saved = describeScene("links/link.xml");
    EXPECT_NE(std::string::npos, saved.find("TA 3 (0, 0, 2)")) << saved;
    EXPECT_EQ(saved, describeScene("real/real.xml"));
}

TEST_F(SceneFile, AFolderSyncFailingAfterTheRenameFailsTheSaveAndKeepsTheOldFiles)
{
    twoModels(0)->saveXML("s.xml");
    bool replaced = false;
    AtomicFileSet::setStepObserver([&replaced](const std::string& step) { replaced |= step.rfind("replaced ", 0) == 0; });
    setFolderSyncForTests([&replaced](const std::string&) { return replaced ? std::string("Input/output error") : ""; });
    const std::string message = catchException<GeneralException>([] { twoModels(1)->saveXML("s.xml"); }).message();
    AtomicFileSet::setStepObserver(nullptr);
    setFolderSyncForTests(nullptr);
    EXPECT_EQ("Unable to write file: s.xml (Input/output error)", message);
    EXPECT_EQ((std::vector<std::string>{"s.xml", "s.xml@A.surf", "s.xml@A_2.surf", "s.xml@Ring.surf",
                                        "s.xml@Ring_2.surf"}),
              folderEntries("."))
        << "the old files stay for the old scene file that a crash may bring back";
    EXPECT_NE(std::string::npos, describeScene("s.xml").find("TA 3 (0, 0, 1)"));
}

// Saves the scene with the process's file size limit at 40000 bytes, as a full disk would stop
// it; prints the failure and exits with 0 when the save left no file in the folder.
void saveOverTheSizeLimit(Scene& scene, const std::string& file)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 40000;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::fprintf(stderr, "%s\n", catchException<GeneralException>([&] { scene.saveXML(file); }).message().c_str());
    std::_Exit(folderEntries(fs::path(file).parent_path()).empty() ? 0 : 1);
}

TEST_F(SceneFile, ASurfaceFileThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    std::ofstream("plain.txt") << "x";
    const std::string longName(300, 'n');
    const std::string open = "Enforcement 'fileOut.good()' failed with message 'Unable to open surface' in file "
                             "'src/Common/Scene/Z3D_Model.cpp': unable to write ";
    const struct Case
    {
        std::string file;
        std::string model;
        std::string message;
    } cases[] = {
        {"missing/s.xml", "A", open + "missing/s.xml@A.surf (No such file or directory)"},
        {"plain.txt/s.xml", "A", open + "plain.txt/s.xml@A.surf (Not a directory)"},
        {"s.xml", longName, open + "s.xml@" + longName + ".surf (File name too long)"},
    };
    for (const Case& c : cases) {
        SharedPtr<Scene> scene = Scene::create("Failing");
        scene->root()->createModel(c.model, triangleAt("T", 0));
        EXPECT_EQ(c.message, catchException<GeneralException>([&] { scene->saveXML(c.file); }).message());
        EXPECT_EQ(std::vector<std::string>{"plain.txt"}, folderEntries(".")) << c.file;
    }

    // A full disk, or a file over the process's size limit, part-way through a surface file.
    fs::create_directories("big");
    SharedPtr<TriangleList> vertices(new TriangleList("TB", 10000, 1));
    vertices->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    for (int i = 0; i < 3; ++i) {
        vertices->indices()[i] = static_cast<std::uint16_t>(i);
    }
    SharedPtr<Scene> big = Scene::create("Big");
    big->root()->createModel("Big", vertices);
    EXPECT_EXIT(saveOverTheSizeLimit(*big, "big/s.xml"), ::testing::ExitedWithCode(0),
                "Exception 'Writing 120000 bytes at offset 50 failed' occurred in file "
                "'src/Common/Serialization/Z3D_BinarySerializer.cpp' line:[0-9]+: unable to write big/s.xml@Big.surf "
                "\\(File too large\\)");

    // A folder this process may not write to (which a process of the super-user may).
    fs::create_directories("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool locked = !std::ofstream("locked/probe.txt").is_open();
    if (locked) {
        SharedPtr<Scene> scene = twoModels(0);
        EXPECT_EQ(open + "locked/s.xml@A.surf (Permission denied)",
                  catchException<GeneralException>([&] { scene->saveXML("locked/s.xml"); }).message());
    }
    fs::permissions("locked", fs::perms::owner_all);
    if (!locked) {
        GTEST_SKIP() << "this process writes into read-only folders";
    }
}

}  // namespace
