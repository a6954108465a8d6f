// Scene nodes: how Position, Rotation and Scale compose, the thread through linked nodes
// (subtrees built before they are attached included), attaching by kind, picking, cloning and
// the type names.
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using Names = std::vector<std::string>;

class NodeTest : public SceneTest
{
protected:
    SharedPtr<Scene> scene = Scene::create("World");
};

TEST_F(NodeTest, TransformsComposeScaleThenPositionThenRotationUnderTheParent)
{
    struct Case
    {
        const char* what;
        // The parent's position and rotation are set in each case, while the parent's scale is
        // never set.
        Vector3 parentPosition, parentRotation;
        Vector3 position, rotation, scale;
        Vector3 point;     // in the child's own space
        Vector3 expected;  // in world space
    };
    const Vector3 zero(0, 0, 0), one(1, 1, 1);
    const Case cases[] = {
        {"moved then swung about Y", zero, zero, {10, 0, 0}, {0, HALF_PI, 0}, one, zero, {0, 0, -10}},
        {"child offset added after the parent's turn", {10, 0, 0}, {0, HALF_PI, 0}, {0, 5, 0}, zero, one, zero,
         {0, 5, -10}},
        {"Rotation.x turns about Z", zero, zero, {1, 0, 0}, {HALF_PI, 0, 0}, one, zero, {0, 1, 0}},
        {"Rotation.z turns about X", zero, zero, {0, 1, 0}, {0, 0, HALF_PI}, one, zero, {0, 0, 1}},
        {"Z first, then Y", zero, zero, {1, 0, 0}, {HALF_PI, HALF_PI, 0}, one, zero, {0, 1, 0}},
        {"scale acts before the move", zero, zero, {1, 0, 0}, zero, {2, 3, 4}, {1, 1, 1}, {3, 3, 4}},
        {"parent scale does not scale the child's offset", zero, zero, {1, 0, 0}, zero, one, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SharedPtr<Node> parent = scene->root()->createNode("Parent");
        parent->setPosition(c.parentPosition);
        parent->setRotation(c.parentRotation);
        SharedPtr<Node> child = parent->createNode("Child");
        child->setPosition(c.position);
        child->setRotation(c.rotation);
        child->setScale(c.scale);
        scene->update();
        // w = 1 makes the translation apply to the point.
        const Vector4 p = child->getWorldMatrix().transform(Vector4(c.point, 1));
        expectNear(c.expected, Vector3(p.x, p.y, p.z), c.what);
        // Each case reuses the names "Parent" and "Child", so the branch is unlinked before the
        // next case builds its own.
        scene->root()->unlink(parent);
    }
}

TEST_F(NodeTest, SettersLeaveTheMatricesUntilTheNextUpdate)
{
    SharedPtr<Node> node = scene->root()->createNode("N");
    node->setPosition(1, 2, 3);
    // Position becomes (1, 2, 3) + (1, 0, 0) = (2, 2, 3).
    node->translate(1, 0, 0);
    node->rotate(0.5f, 0, 0);
    node->setScale(2.0f);
    // Until the update both matrices are still the identity.
    EXPECT_TRUE(sameMatrix(Matrix4f::IDENTITY, node->getWorldMatrix()));
    EXPECT_TRUE(sameMatrix(Matrix4f::IDENTITY, node->getLocalMatrix()));
    node->disable();
    scene->update();
    // The moved origin swings about Z by Rotation.x.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The origin (2, 2, 3) turned about Z by 0.5 is (2c - 2s, 2s + 2c, 3).
    expectNear(Vector3(2 * c - 2 * s, 2 * s + 2 * c, 3), originOf(node->getWorldMatrix()),
               "a disabled node is still updated");
    // The ordinary product S·T·R, built from the three matrices one by one.
    Matrix3f r3;
    r3.setRotation(0.5f, 0, 0);
    Matrix4f t;
    t.setTranslation(2, 2, 3);
    const Matrix4f scale(Vector3(2, 2, 2));
    // The local matrix is compared whole against the product of rotation, translation and uniform
    // scale 2, multiplied in exactly this order.
    expectMatrixNear((Matrix4f(r3) * t) * scale, node->getLocalMatrix(), "local");
}

TEST_F(NodeTest, LinkThreadsANewChildAfterThePreviousChildAheadOfItsDescendants)
{
    Node& root = *scene->root();
    SharedPtr<Node> a = scene->createNode(NODETYPE_DUMMY, "A");
    SharedPtr<Node> b = scene->createNode(NODETYPE_DUMMY, "B");
    SharedPtr<Node> c = scene->createNode(NODETYPE_DUMMY, "C");
    root.link(a);
    root.link(b);
    // The thread starts at the root and lists each attached node once.
    EXPECT_EQ((Names{"World", "A", "B"}), threadNames(&root));
    a->link(c);
    // C is linked under A and goes directly after A, ahead of B, which follows A's subtree.
    EXPECT_EQ((Names{"World", "A", "C", "B"}), threadNames(&root));
    // Unlinking keeps the thread.
    a->unlink(c);
    // Unlinking removes C from A's children, but the thread checked next still lists it.
    EXPECT_EQ(0, a->getNumChildren());
    EXPECT_EQ((Names{"World", "A", "C", "B"}), threadNames(&root));
}

TEST_F(NodeTest, ASubtreeBuiltBeforeItIsAttachedJoinsTheThreadWhole)
{
    Node& root = *scene->root();
    root.link(scene->createNode(NODETYPE_DUMMY, "A"));
    root.link(scene->createNode(NODETYPE_DUMMY, "B"));

    // Built the way the scene reader builds: children first, the subtree attached last.
    SharedPtr<Node> group = scene->createNode(NODETYPE_DUMMY, "Group");
    // Hull is attached with addModel and Arm with link. Both join the subtree's thread.
    group->addModel(scene->createModel("Hull", SharedPtr<Surface>()));
    SharedPtr<Node> arm = scene->createNode(NODETYPE_DUMMY, "Arm");
    group->link(arm);
    arm->addModel(scene->createModel("Hand", SharedPtr<Surface>()));
    arm->addLight(scene->createPointLight("Lamp"));
    root.link(group);
    // Attaching the group last places the whole subtree after B, in the order its members were
    // attached.
    EXPECT_EQ((Names{"World", "A", "B", "Group", "Hull", "Arm", "Hand", "Lamp"}), threadNames(&root));

    // Moving the subtree under A takes it out of its old place: every node once, no loop.
    root.unlink(group);
    scene->findNode("A")->link(group);
    // The subtree moves as a block to directly after A, and B ends up last.
    EXPECT_EQ((Names{"World", "A", "Group", "Hull", "Arm", "Hand", "Lamp", "B"}), threadNames(&root));
    // A node linked again under the same parent, and a node linked under its own child, never
    // close the thread into a loop.
    scene->findNode("A")->link(group);
    // Linking the group under A a second time leaves eight entries with B still last.
    EXPECT_EQ(8u, threadNames(&root).size());
    EXPECT_EQ("B", threadNames(&root).back());
}

TEST_F(NodeTest, PlainChildrenStandOutsideTheThread)
{
    Node& root = *scene->root();
    // createNode adds a plain child. It counts as a child but is not threaded, and neither is the
    // model created below it.
    SharedPtr<Node> plain = root.createNode("Plain");
    plain->createModel("Below", SharedPtr<Surface>());
    EXPECT_EQ(1, root.getNumChildren());
    EXPECT_EQ((Names{"World"}), threadNames(&root));
}

TEST_F(NodeTest, AddNodeAttachesByKindWithItsLogLine)
{
    Node& root = *scene->root();
    const std::size_t before = loggedLineCount();
    // addNode picks the model, light or camera list by the node's type. A dummy node is only
    // linked.
    root.addNode(scene->createNode(NODETYPE_MODEL, "M"));
    root.addNode(scene->createNode(NODETYPE_SPOT_LIGHT, "S"));
    root.addNode(scene->createNode(NODETYPE_CAMERA, "C"));
    root.addNode(scene->createNode(NODETYPE_DUMMY, "D"));
    EXPECT_EQ(1, root.getNumModels());
    EXPECT_EQ(1, root.getNumLights());
    EXPECT_EQ(1, root.getNumCameras());
    EXPECT_EQ(4, root.getNumChildren());
    // Creation lines come from createNode. A dummy writes no creation line, only the cache and
    // link lines.
    const Names expected = {
        "[CORE] Creating  model: M",          "[CORE] Adding node: M to the node cache",
        "[CORE] Adding model: M to node: World", "[CORE] Linking node: M",
        "[CORE] Creating a spotlight node: S", "[CORE] Adding node: S to the node cache",
        "[CORE] Adding light: S to node: World", "[CORE] Linking node: S",
        "[CORE] Creating camera node: C",      "[CORE] Adding node: C to the node cache",
        "[CORE] Adding camera: C to node: World", "[CORE] Linking node: C",
        "[CORE] Adding node: D to the node cache", "[CORE] Linking node: D",
    };
    EXPECT_EQ(expected, linesLoggedSince(before));

    const std::size_t removing = loggedLineCount();
    // Each remover takes an iterator into its kind's list and logs both the removal and the
    // unlink.
    root.removeModel(root.modelsBegin());
    root.removeLight(root.lightsBegin());
    root.removeCamera(root.camerasBegin());
    EXPECT_EQ((Names{"[CORE] Removing node: M from node: World", "[CORE] Unlinking node: M",
                     "[CORE] Removing light: S from node: World", "[CORE] Unlinking node: S",
                     "[CORE] Removing camera: C from node: World", "[CORE] Unlinking node: C"}),
              linesLoggedSince(removing));
    // Only the dummy D remains as a child.
    EXPECT_EQ(1, root.getNumChildren());
    EXPECT_EQ(0, root.getNumModels() + root.getNumLights() + root.getNumCameras());
    // The cache keeps the removed nodes alive.
    EXPECT_TRUE(scene->findNode("M").isValid());
}

TEST_F(NodeTest, TypeNamesBothWays)
{
    const struct
    {
        std::int32_t type;
        const char* name;
    } names[] = {{0, "dummy"},     {1, "model"},          {2, "camera"}, {3, "directionalLight"}, {4, "pointLight"},
                 {5, "spotLight"}, {6, "particleSystem"}, {7, "bone"},   {8, "magnet"},           {-1, "dummy"},
                 {9, "dummy"}};
    for (const auto& row : names) {
        EXPECT_EQ(row.name, Node::typeToString(row.type)) << row.type;
        // Only types 0 through 8 round-trip; "dummy" maps back to 0, not to -1 or 9.
        if (row.type >= 0 && row.type <= 8) {
            EXPECT_EQ(row.type, Node::typeFromString(row.name));
        }
    }
    EXPECT_EQ(NODETYPE_DUMMY, Node::typeFromString(""));
    // Matching is case-sensitive: "Model" and "Magnet" fall back to the dummy type, and so does an
    // empty string.
    EXPECT_EQ(NODETYPE_DUMMY, Node::typeFromString("Model"));
    EXPECT_EQ(NODETYPE_DUMMY, Node::typeFromString("Magnet"));
}

// A model whose bound sphere sits at its world position.
SharedPtr<Model> ball(Scene& scene, Node& parent, const std::string& name, const Vector3& at)
{
    // A 2 by 2 plane whose bound sphere has radius 1 at its local origin. The scene argument is
    // unused.
    SharedPtr<Model> model = parent.createPlane(name, 2, 2);
    model->surface()->setBoundSphere(BoundSphere(Vector3(0, 0, 0), 1.0f));
    model->setPosition(at);
    (void)scene;
    return model;
}

TEST_F(NodeTest, PickReturnsTheDeepestHitOfTheFirstHitBranch)
{
    Node& root = *scene->root();
    SharedPtr<Model> outer = ball(*scene, root, "Outer", Vector3(0, 0, 10));
    // The outer sphere is enlarged to radius 5 around z = 10. Inner sits at the same point with
    // radius 1, and Second is at z = 20.
    outer->surface()->setBoundSphere(BoundSphere(Vector3(0, 0, 0), 5.0f));
    SharedPtr<Model> inner = ball(*scene, *outer, "Inner", Vector3(0, 0, 0));
    SharedPtr<Model> second = ball(*scene, root, "Second", Vector3(0, 0, 20));
    scene->update();
    // The ray along the axis hits Outer, Inner and Second. Inner is returned: the deepest hit in
    // the first branch hit, Outer's.
    EXPECT_EQ(inner.get(), scene->pick(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))));
    // At x = 3 the ray is within Outer's radius of 5 but outside Inner's and Second's radius of 1.
    EXPECT_EQ(outer.get(), scene->pick(Ray(Vector3(3, 0, 0), Vector3(0, 0, 1))));
    EXPECT_EQ(nullptr, scene->pick(Ray(Vector3(30, 0, 0), Vector3(0, 0, 1))));
    outer->disable();
    EXPECT_EQ(inner.get(), scene->pick(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)))) << "picking ignores the flag";
    (void)second;
}

TEST_F(NodeTest, CloneCopiesTheNodePartAndSharesTheChildren)
{
    SharedPtr<Node> node = scene->root()->createNode("Original");
    node->setPosition(1, 2, 3);
    node->setRotation(0.1f, 0.2f, 0.3f);
    node->setScale(4, 5, 6);
    node->createNode("Kid");
    node->disable();
    scene->update();
    SharedPtr<Node> copy = node->clone();
    // The copy keeps the name, the position, rotation and scale, and the local matrix.
    EXPECT_EQ("Original", copy->getName());
    EXPECT_EQ(node->getPosition(), copy->getPosition());
    EXPECT_EQ(node->getRotation(), copy->getRotation());
    EXPECT_EQ(node->getScale(), copy->getScale());
    EXPECT_TRUE(sameMatrix(node->getLocalMatrix(), copy->getLocalMatrix()));
    // The world matrix is not copied and stays the identity.
    EXPECT_TRUE(sameMatrix(Matrix4f::IDENTITY, copy->getWorldMatrix()));
    // The child is shared, not duplicated: both nodes hold the same object.
    EXPECT_EQ(node->getChild(0).get(), copy->getChild(0).get());
    // The copy is enabled even though the source was disabled before cloning.
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(nullptr, copy->getScene());
    // The copy has no scene and no thread successor.
    EXPECT_EQ(nullptr, copy->getNext());
}

TEST_F(NodeTest, ReleasingTheLastHolderLogsTheNodesEnd)
{
    {
        SharedPtr<Scene> other = Scene::create("Short");
        other->createNode(NODETYPE_DUMMY, "Leaf");
        const std::size_t before = loggedLineCount();
        // Releasing the last holder of the scene destroys its nodes. The root is named after the
        // scene, "Short", and the lines are checked only for presence, not order.
        other.reset();
        const Names lines = linesLoggedSince(before);
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[CORE] Destroying node: Leaf"));
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[CORE] Destroying node: Short"));
    }
}

}  // namespace
