// Skeletons and their manager: the bone limit, the two bone maps, the skeleton's element, and
// the loader, which caches an empty skeleton before it even opens the file.
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Skeleton.h"
#include "Common/Scene/Z3D_SkeletonManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using Names = std::vector<std::string>;

TEST(Skeleton, HoldsSixtyFourBonesAndRefusesTheNext)
{
    // The name map and the id map are both checked after the refused create: the count stays 64,
    // no "Extra" entry exists, and id 63 still resolves to "Bone63".
    Skeleton skeleton("Squid");
    EXPECT_EQ(RESOURCETYPE_SKELETON, skeleton.getType());
    for (int i = 0; i < 64; ++i) {
        // Ids run from 0 to 63, so the 65th call is the first one past the limit.
        skeleton.createBone("Bone" + std::to_string(i), static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(64, skeleton.getNumBones());
    // The whole enforcement text is compared, so rewording the check or its message, or moving the
    // source file, breaks this assertion.
    EXPECT_EQ("Enforcement 'getNumBones() < m_maxBones' failed with message 'Maximum number of bones exceeded' in "
              "file 'src/Common/Scene/Z3D_Skeleton.cpp'",
              catchException<GeneralException>([&] { skeleton.createBone("Extra", 64); }).message());
    EXPECT_EQ(64, skeleton.getNumBones());
    EXPECT_FALSE(skeleton.findBone("Extra").isValid());
    EXPECT_EQ("Bone63", skeleton.findBone(std::uint16_t(63))->getName());
}

// Two bones share the name "Arm" with ids 1 and 2: the name map keeps only the later bone,
// getNumBones reports 1 to match the one name entry, and the id map still holds both.
TEST(Skeleton, BonesOfOneNameShareTheNameEntryAndKeepTheirIds)
{
    Skeleton skeleton("S");
    SharedPtr<Bone> first = skeleton.createBone("Arm", 1);
    SharedPtr<Bone> second = skeleton.createBone("Arm", 2);
    EXPECT_EQ(1, skeleton.getNumBones());
    EXPECT_EQ(second.get(), skeleton.findBone("Arm").get());
    EXPECT_EQ(first.get(), skeleton.findBone(std::uint16_t(1)).get());
    EXPECT_EQ(second.get(), skeleton.findBone(std::uint16_t(2)).get());
    EXPECT_EQ(NODETYPE_BONE, first->getType());
    EXPECT_EQ(0, first->getNumChildren()) << "not attached anywhere";
    // Removing the later bone clears the "Arm" entry and id 2 but not id 1, so the first bone is
    // then reachable only by its id.
    skeleton.removeBone(second);
    EXPECT_FALSE(skeleton.findBone("Arm").isValid());
    EXPECT_FALSE(skeleton.findBone(std::uint16_t(2)).isValid());
    EXPECT_TRUE(skeleton.findBone(std::uint16_t(1)).isValid());
}

// Each test gets a fresh temporary working folder, so files written here stay out of other tests'
// way, and a fresh manager whose cache starts empty.
class SkeletonFile : public SceneTest
{
protected:
    TemporaryWorkingFolder m_folder;
    SkeletonManager m_manager;
};

TEST_F(SkeletonFile, TheElementHoldsTheRootBoneTreeAndTheModelName)
{
    SharedPtr<Scene> scene = Scene::create("S");
    Skeleton skeleton("Body");
    SharedPtr<Bone> hip = skeleton.createBone("Hip", 0);
    hip->link(skeleton.createBone("Knee", 1));
    skeleton.setRoot(hip);
    // The surface is an empty pointer; only the model's name reaches the XML.
    skeleton.setModel(scene->createModel("Leg", SharedPtr<Surface>()));
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("Skeleton", skeleton);
    // The stream is read only after flush, once the element has been written out.
    serializer.flush();
    const std::string xml = out.str();
    // Substring checks: the model is written as a name attribute, the root bone as a Root element,
    // and its child as a nested Node element, each typed "bone".
    EXPECT_NE(std::string::npos, xml.find("Model=\"Leg\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<Root Name=\"Hip\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<Node Name=\"Knee\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("Type=\"bone\"")) << xml;
}

TEST_F(SkeletonFile, LoadingCachesAnEmptySkeletonEvenWhenTheFileIsMissing)
{
    // The log file is shared by the whole process, so only lines written after this count are
    // compared.
    const std::size_t before = loggedLineCount();
    EXPECT_EQ("Enforcement 'skeletonStream.get()' failed with message 'Unable to load skeleton' in file "
              "'src/Common/Scene/Z3D_SkeletonManager.cpp'",
              catchException<GeneralException>([&] { m_manager.loadSkeleton("missing.xml"); }).message());
    // The Adding line comes before the failed open, which is why "missing.xml" is still found in
    // the cache afterwards.
    EXPECT_EQ("[CORE] Adding skeleton: missing.xml to the skeleton manager cache", linesLoggedSince(before).at(0));
    EXPECT_TRUE(m_manager.findSkeleton("missing.xml").isValid());

    // The file names a model and a root bone, yet the loaded skeleton has no bones, no root and no
    // model.
    std::ofstream("body.xml") << "<Skeleton Model=\"Leg\"><Root Name=\"Hip\" Type=\"bone\"/></Skeleton>\n";
    SharedPtr<Skeleton> first = m_manager.loadSkeleton("body.xml");
    EXPECT_EQ("body.xml", first->getName());
    EXPECT_EQ(0, first->getNumBones());
    EXPECT_FALSE(first->getRoot().isValid());
    EXPECT_FALSE(first->getModel().isValid());
    // A second load of the same name builds a new skeleton instead of returning the cached one,
    // and the cache then hands out the newer object.
    SharedPtr<Skeleton> second = m_manager.loadSkeleton("body.xml");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second.get(), m_manager.findSkeleton("body.xml").get());

    // An unterminated element makes the load throw, but only after the name has already been
    // cached.
    std::ofstream("broken.xml") << "<Skeleton";
    EXPECT_THROW(m_manager.loadSkeleton("broken.xml"), GeneralException);
    EXPECT_TRUE(m_manager.findSkeleton("broken.xml").isValid());
}

TEST_F(SkeletonFile, TheCacheLogsAddRemoveAndClear)
{
    SharedPtr<Skeleton> skeleton = m_manager.createSkeleton("Arm");
    // The count is taken after createSkeleton, so its own log line is left out of the comparison.
    const std::size_t before = loggedLineCount();
    m_manager.removeSkeleton(skeleton);
    m_manager.addSkeleton(skeleton);
    m_manager.clear();
    EXPECT_EQ((Names{"[CORE] Removing skeleton: Arm from the skeleton manager cache",
                     "[CORE] Adding skeleton: Arm to the skeleton manager cache",
                     "[CORE] Clearing the skeleton manager cache"}),
              linesLoggedSince(before));
    EXPECT_EQ(0, m_manager.getNumSkeletons());
}

}  // namespace
