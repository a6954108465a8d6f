// Models: world bounds from the surface (scaled by Scale.x alone), picking, the flags, clones,
// a model still without a surface, and the ".surf" file: its exact bytes, where it is written
// and read, and the failures of a missing, truncated or unsafely named file.
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

// This is the source path that appears in the file part of enforcement messages from the model
// code.
const std::string MODEL_FILE = "src/Common/Scene/Z3D_Model.cpp";

// Builds the full text of a failed enforcement, so expected errors can be compared whole rather
// than by substring.
std::string enforcement(const std::string& expression, const std::string& message, const std::string& file)
{
    return "Enforcement '" + expression + "' failed with message '" + message + "' in file '" + file + "'";
}

// A little-endian byte builder. Each appender returns the builder so calls can be chained into one
// file image.
struct Bytes
{
    std::string data;
    // Bytes are written least significant first: 0xDEADBEEF becomes EF BE AD DE, which is what the
    // surface test checks.
    Bytes& i32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    Bytes& i16(std::uint16_t v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    // The float's bit pattern is copied out with memcpy and stored as a 32-bit value, four bytes
    // low first.
    Bytes& f(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
};

std::string readBytes(const fs::path& path)
{
    // If the file cannot be opened, the stream is in a failed state and the iterator range yields
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    // trunc makes a shorter content replace an older, longer file completely.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The entries of the working folder, sorted.
std::vector<std::string> folderEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration order is unspecified, so the names are sorted before listings are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

class ModelTest : public SceneTest
{
protected:
    // Writes the node element into a document and returns the document's text.
    std::string write(Node& node)
    {
        std::ostringstream out;
        Serializer serializer(out);
        serializer.write("Node", node);
        // flush is called before the text is taken, so any output the serializer still holds ends
        // up in the string.
        serializer.flush();
        return out.str();
    }

    // Reads a "Root" element into the scene's root.
    void readRoot(const std::string& xml)
    {
        std::istringstream in(xml + "\n");
        Deserializer deserializer(in);
        deserializer.setScene(scene.get());
        // The read's return value is ignored. Failures are observed only through exceptions, which
        // the tests catch, or through the resulting scene.
        deserializer.read("Root", *scene->root());
    }

    // Surface files are written and read by relative name, such as "Tri.surf", in the current
    // working folder, which is the folder folderEntries lists.
    TemporaryWorkingFolder m_folder;
    SharedPtr<Scene> scene = Scene::create("World");
};

SharedPtr<Surface> oneTriangle(const std::string& name)
{
    // The nine coordinates 1 to 9 and the indices 0, 1, 2 are the values the surface-file test
    // expects byte for byte.
    SharedPtr<TriangleList> list = makeTriangles(name, {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)}, {0, 1, 2});
    return list;
}

TEST_F(ModelTest, BoundsFollowTheWorldTranslationAndScaleXAlone)
{
    SharedPtr<Model> model = scene->root()->createModel("M", oneTriangle("Tri"));
    // In local space the sphere sits at (1, 0, 0) with radius 2, and the box spans ±(1, 2, 3), a
    // size of (2, 4, 6).
    model->surface()->setBoundSphere(BoundSphere(Vector3(1, 0, 0), 2.0f));
    BoundBox box;
    box.extend(Vector3(-1, -2, -3));
    box.extend(Vector3(1, 2, 3));
    model->surface()->setBoundBox(box);
    model->setPosition(10, 0, 0);
    model->setRotation(0, HALF_PI, 0);
    model->setScale(3, 5, 7);
    // Moving to x = 10 and then turning about Y by π/2 puts the world translation at (0, 0, -10),
    // as in the node transform cases.
    scene->update();
    // The centre is moved by the world translation, not rotated or scaled.
    expectNear(Vector3(1, 0, -10), model->getBoundSphere().getCenter(), "sphere centre");
    // The radius is scaled by Scale.x only: 2·3 = 6.
    EXPECT_FLOAT_EQ(6.0f, model->getBoundSphere().getRadius());
    expectNear(Vector3(0, 0, -10), model->getOrientedBox().getPosition(), "box position");
    // Every axis of the box is also scaled by Scale.x: (2, 4, 6)·3 = (6, 12, 18), not (6, 20, 42).
    EXPECT_EQ(Vector3(6, 12, 18), model->getOrientedBox().getSize());
    EXPECT_EQ(model->getWorldMatrix().getRotation(), model->getOrientedBox().getOrientation());

    // A ray at x = 1 along +z passes through the centre (1, 0, -10). At x = 8 the ray is 7 units
    // off, beyond the radius of 6.
    EXPECT_TRUE(model->hitTest(Ray(Vector3(1, 0, -30), Vector3(0, 0, 1))));
    EXPECT_FALSE(model->hitTest(Ray(Vector3(8, 0, -30), Vector3(0, 0, 1))));
}

TEST_F(ModelTest, AModelWithoutASurfaceUpdatesItsNodeAndKeepsItsBounds)
{
    // The model is made without a surface and attached afterwards with addModel.
    SharedPtr<Model> model = staticPtrCast<Model>(scene->createNode(NODETYPE_MODEL, "Empty"));
    scene->root()->addModel(model);
    model->setPosition(1, 2, 3);
    SharedPtr<Node> child = model->createNode("Child");
    // Updating a model without a surface still updates its node, so the child below it gets the
    // model's translation.
    EXPECT_NO_THROW(scene->update());
    EXPECT_EQ(Vector3(1, 2, 3), child->getWorldMatrix().getTranslation());
    EXPECT_EQ(0.0f, model->getBoundSphere().getRadius());
    // These are the untouched initial bounds: radius 0 and an oriented box whose size is -1e30 on
    // each axis.
    EXPECT_EQ(Vector3(-1e30f, -1e30f, -1e30f), model->getOrientedBox().getSize());

    // Bounds once there was a surface stay when it goes.
    model->setSurface(oneTriangle("T"));
    model->surface()->setBoundSphere(BoundSphere(Vector3(0, 0, 0), 4.0f));
    // With a surface present, the update moves the sphere centre to the model's translation (1, 2,
    // 3).
    scene->update();
    model->setSurface(SharedPtr<Surface>());
    model->setPosition(50, 0, 0);
    scene->update();
    // After the surface is removed and the model moved to x = 50, the update keeps the bounds from
    // the last update that had a surface.
    EXPECT_EQ(Vector3(1, 2, 3), model->getBoundSphere().getCenter());
    // Hit testing uses the kept sphere: radius 4 around (1, 2, 3), which the ray at (1, 2) along z
    // passes through.
    EXPECT_TRUE(model->hitTest(Ray(Vector3(1, 2, -10), Vector3(0, 0, 1))));

    // The other accessors still need the surface.
    const std::string null = "Unable to dereference pointer";
    // Without a surface, surface(), getMaterial() and setMaterial() each throw
    // NullPointerException with this message.
    EXPECT_EQ(null, catchException<NullPointerException>([&] { model->surface(); }).message());
    EXPECT_EQ(null, catchException<NullPointerException>([&] { model->getMaterial(); }).message());
    EXPECT_EQ(null, catchException<NullPointerException>([&] {
                        model->setMaterial(SharedPtr<Material>());
                    }).message());
}

TEST_F(ModelTest, FlagsAndCloneCopyEverythingButTheBounds)
{
    SharedPtr<Model> model = scene->root()->createModel("M", oneTriangle("Tri"));
    // A new model is visible, casts shadows and has motion blur. Normal and tangent rendering
    // start off.
    EXPECT_TRUE(model->isVisible() && model->getCastShadow() && model->getMotionBlur());
    EXPECT_FALSE(model->getRenderNormals() || model->getRenderTangents());
    model->hide();
    model->setCastShadow(false);
    model->setRenderNormals(true);
    model->surface()->setBoundSphere(BoundSphere(Vector3(0, 0, 0), 4.0f));
    scene->update();
    const std::size_t before = loggedLineCount();
    SharedPtr<Node> node = model->clone();
    EXPECT_EQ(std::vector<std::string>{"[CORE] Cloning model : M"}, linesLoggedSince(before));
    Model& copy = static_cast<Model&>(*node);
    EXPECT_FALSE(copy.isVisible());
    EXPECT_FALSE(copy.getCastShadow());
    EXPECT_TRUE(copy.getRenderNormals());
    // The copy shares the very same surface object rather than a duplicate.
    EXPECT_EQ(model->getSurface().get(), copy.getSurface().get());
    // Bounds are not copied: the copy's radius is 0 even though the source was updated with radius
    // 4.
    EXPECT_EQ(0.0f, copy.getBoundSphere().getRadius());
    model->show();
    EXPECT_TRUE(model->isVisible());
}

TEST_F(ModelTest, TheSurfaceFileHoldsOneChunkOfTheSurfaceArrays)
{
    // The file is named after the model, "Tri", not after its surface, "TriSurface".
    SharedPtr<Model> model = scene->root()->createModel("Tri", oneTriangle("TriSurface"));
    const std::string xml = write(*model);
    Bytes expected;
    // Each chunk header is id, size and child count. The root's size covers both children
    // including their 12-byte headers but not its own header: (12 + 10) + (12 + 40) = 74.
    expected.i32(0xDEADBEEF).i32(12 + 10 + 12 + 40).i32(2);
    // The index payload is a 4-byte count followed by three 16-bit indices: 4 + 3·2 = 10.
    expected.i32(0xE0000001).i32(10).i32(0).i32(3).i16(0).i16(1).i16(2);
    // The vertex payload is a 4-byte count followed by nine floats: 4 + 9·4 = 40.
    expected.i32(0xE0000004).i32(40).i32(0).i32(3);
    for (float v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        expected.f(v);
    }
    EXPECT_EQ(expected.data, readBytes("Tri.surf"));
    EXPECT_EQ(std::string("\xEF\xBE\xAD\xDE"), readBytes("Tri.surf").substr(0, 4));
    EXPECT_NE(std::string::npos, xml.find("CastShadow=\"true\""));
    EXPECT_NE(std::string::npos, xml.find("<Surface Name=\"TriSurface\""));

    // Read back into another scene from the same folder.
    SharedPtr<Scene> other = Scene::create("Other");
    std::istringstream in(xml + "\n");
    Deserializer deserializer(in);
    deserializer.setScene(other.get());
    // The node must also be named "Tri" so that reading looks for the Tri.surf written above in
    // the same folder.
    SharedPtr<Node> copy = other->createNode(NODETYPE_MODEL, "Tri");
    ASSERT_TRUE(deserializer.read("Node", *copy));
    const Surface& s = *static_cast<Model&>(*copy).surface();
    EXPECT_EQ("TriSurface", s.getName());
    EXPECT_EQ(3, s.numVertices());
    EXPECT_EQ(Vector3(7, 8, 9), s.vertices()[2]);
    EXPECT_EQ(2, s.indices()[2]);
}

TEST_F(ModelTest, ReadingTakesCastShadowFromTheElementAndDefaultsToOn)
{
    const std::size_t entries = folderEntries().size();
    readRoot("<Root Name=\"W\"><Node Name=\"Dark\" Type=\"model\" CastShadow=\"false\"/>"
             "<Node Name=\"Lit\" Type=\"model\"/></Root>");
    EXPECT_TRUE(staticPtrCast<Model>(scene->findNode("Lit"))->getCastShadow()) << "absent: on";
    SharedPtr<Model> model = staticPtrCast<Model>(scene->findNode("Dark"));
    EXPECT_FALSE(model->getCastShadow());
    // Neither a surface is created nor a file read, and the folder's entry count is unchanged
    // afterwards.
    EXPECT_FALSE(model->hasSurface()) << "no Surface element, no surface and no file read";
    EXPECT_EQ(entries, folderEntries().size());
}

TEST_F(ModelTest, AMissingOrDamagedSurfaceFileFailsClearly)
{
    const std::string element =
        "<Root Name=\"W\"><Node Name=\"Ship\" Type=\"model\"><Surface Name=\"Hull\" Type=\"triangle_list\"/></Node></Root>";
    const std::string unopened = enforcement("fileIn.good()", "Unable to open surface", MODEL_FILE);
    // The enforcement text is followed by the file name and the system's reason in parentheses.
    EXPECT_EQ(unopened + ": unable to read Ship.surf (No such file or directory)",
              catchException<GeneralException>([&] { readRoot(element); }).message());
    // A folder opens, and fails at the first read.
    fs::create_directories("Ship.surf");
    const std::string folder = catchException<GeneralException>([&] { readRoot(element); }).message();
    EXPECT_EQ(0u, folder.find("Exception 'Reading 12 bytes at offset 0 failed: the file ends at offset 0' occurred "
                              "in file 'src/Common/Serialization/Z3D_BinarySerializer.cpp' line:"))
        << folder;
    const std::string why = ": unable to read Ship.surf (Is a directory)";
    // rfind must land exactly at size minus the suffix length, which places the reason at the very
    // end of the message.
    EXPECT_EQ(folder.size() - why.size(), folder.rfind(why)) << folder;
    fs::remove("Ship.surf");
    // Beside a scene file in a folder, the folder is named too.
    fs::create_directories("level");
    // When the scene has a path, the surface file is looked up in that folder.
    scene->setPath(Path("level", '/'));
    EXPECT_EQ(unopened + ": unable to read level/Ship.surf (No such file or directory)",
              catchException<GeneralException>([&] { readRoot(element); }).message());
    // Resetting the path makes the later reads look in the working folder again.
    scene->setPath(Path('/'));

    // Damaged files: the reader's text, then the file.
    const auto endsNamingTheFile = [](const std::string& message) {
        const std::string end = ": unable to read Ship.surf";
        return message.size() > end.size() && message.compare(message.size() - end.size(), end.size(), end) == 0;
    };

    // A header claiming more than the file holds.
    writeBytes("Ship.surf", Bytes().i32(0xDEADBEEF).i32(100).i32(1).data);
    const std::string claims = catchException<GeneralException>([&] { readRoot(element); }).message();
    EXPECT_EQ(0u, claims.find("Exception 'Chunk 0xDEADBEEF at offset 0 claims 100 bytes and 1 children, which do not "
                              "fit before offset 12' occurred in file 'src/Common/Serialization/"))
        << claims;
    EXPECT_TRUE(endsNamingTheFile(claims)) << claims;

    // An array cut short.
    Bytes cut;
    // The root spans 20 bytes with one child. The vertex chunk's 8-byte payload starting at offset
    // 24 holds the count 3 and one float. After the count, 4 bytes remain for an array that needs
    // 3·12 = 36.
    cut.i32(0xDEADBEEF).i32(12 + 8).i32(1).i32(0xE0000004).i32(8).i32(0).i32(3).f(1);
    writeBytes("Ship.surf", cut.data);
    const std::string array = catchException<GeneralException>([&] { readRoot(element); }).message();
    EXPECT_EQ(0u, array.find("Exception 'Array of 3 elements of 12 bytes at offset 24 does not fit in the 4 bytes left "
                             "in chunk 0xE0000004' occurred in file "))
        << array;
    EXPECT_TRUE(endsNamingTheFile(array)) << array;

    writeBytes("Ship.surf", "");
    const std::string empty = catchException<GeneralException>([&] { readRoot(element); }).message();
    EXPECT_EQ(0u, empty.find("Exception 'File of 0 bytes holds no complete chunk header'")) << empty;
    EXPECT_TRUE(endsNamingTheFile(empty)) << empty;
}

TEST_F(ModelTest, ANameThatWouldLeaveTheFolderFailsWithoutTouchingAFile)
{
    fs::create_directories("sub");
    // This file must still hold "old" after every case, proving no write escaped the folder.
    writeBytes("sub/x.surf", "old");
    // "." and ".." are refused as names to write under; what they would read ("..surf",
    // "...surf") is a file name of the folder.
    const std::string refused = "(the name is not a file name of the folder)";
    const std::string missing = "(No such file or directory)";
    const struct Case
    {
        const char* name;
        std::string readReason;
    } cases[] = {{"sub/x", refused}, {"sub\\x", refused}, {".", missing}, {"..", missing}, {"../escape", refused}};
    for (const Case& c : cases) {
        const char* name = c.name;
        SharedPtr<Model> model = scene->createModel(name, oneTriangle("S"));
        const std::vector<std::string> before = folderEntries();
        // The file part of the message ends with a space before the parenthesised reason.
        const std::string file = std::string(name) + ".surf ";
        EXPECT_EQ(enforcement("fileOut.good()", "Unable to open surface", MODEL_FILE) + ": unable to write " + file +
                      refused,
                  catchException<GeneralException>([&] { write(*model); }).message())
            << name;
        // The unchanged listing shows that a refused write creates no file at all.
        EXPECT_EQ(before, folderEntries()) << name;
        EXPECT_EQ("old", readBytes("sub/x.surf")) << name;

        const std::string element = std::string("<Root Name=\"W\"><Node Name=\"") + name +
                                    "\" Type=\"model\"><Surface Name=\"S\"/></Node></Root>";
        EXPECT_EQ(enforcement("fileIn.good()", "Unable to open surface", MODEL_FILE) + ": unable to read " + file +
                      c.readReason,
                  catchException<GeneralException>([&] { readRoot(element); }).message())
            << name;
    }
}

TEST_F(ModelTest, CoordinatesThatAreNotFiniteAreRefusedNamingTheFirst)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct Case
    {
        std::function<void(Surface&)> spoil;
        std::string what;
    } cases[] = {
        {[&](Surface& s) { s.normals()[2].z = nan; }, "normal 2"},
        {[&](Surface& s) { s.normals()[1].x = -inf; s.normals()[2].y = inf; }, "normal 1"},
        {[&](Surface& s) { s.uvCoords(0)[2].y = inf; }, "texture coordinate 2"},
        {[&](Surface& s) { s.uvCoords(0)[0].x = nan; }, "texture coordinate 0"},
        {[&](Surface& s) { s.vertices()[2].y = -inf; }, "vertex 2"},
    };
    for (const Case& c : cases) {
        SharedPtr<Surface> surface = oneTriangle("S");
        // Every case starts from a surface whose normals and texture coordinates are all finite.
        surface->createNormals();
        surface->createUVCoords(0);
        for (int i = 0; i < 3; ++i) {
            surface->normals()[i] = Vector3(0, 0, 1);
            surface->uvCoords(0)[i] = GVector2<float>(0.5f, 0.25f);
        }
        SharedPtr<Model> model = scene->createModel("M", surface);
        // This first write succeeds, so the error below comes only from the value spoiled
        // afterwards.
        write(*model);
        c.spoil(*surface);
        EXPECT_EQ("Unable to save surface S of model M: " + c.what + " is not a finite number",
                  catchException<GeneralException>([&] { write(*model); }).message());
    }
}

}  // namespace
