// Resources: their initial state, what a copy shares, and the type tests.
#include "Common/Core/Z3D_Resource.h"

#include <gtest/gtest.h>

using namespace Zelk3D;

TEST(Resource, NewResourceIsNotUploadedAndHasNoDeviceObject)
{
    Resource resource("brick", RESOURCETYPE_TEXTURE);
    EXPECT_EQ(resource.getName(), "brick");
    // A new resource keeps the given name, starts not uploaded and has no device object.
    EXPECT_FALSE(resource.isUploaded());
    EXPECT_EQ(resource.getDeviceObject(), nullptr);
}

TEST(Resource, CopySharesUploadedStateAndDeviceObject)
{
    int deviceData = 0;
    Resource original("shader", RESOURCETYPE_VERTEXSHADER);
    original.setUploaded(true);
    // The device object is an opaque pointer, so any address can be stored.
    original.setDeviceObject(&deviceData);
    Resource copy(original);
    EXPECT_EQ(copy.getName(), "shader");
    EXPECT_EQ(copy.getType(), RESOURCETYPE_VERTEXSHADER);
    EXPECT_TRUE(copy.isUploaded());
    // The copy holds the same device object pointer and the uploaded flag, not a fresh device
    // object.
    EXPECT_EQ(copy.getDeviceObject(), &deviceData);
    copy.setName("other");
    // Renaming the copy leaves the original's name unchanged.
    EXPECT_EQ(original.getName(), "shader");
}

TEST(Resource, TypeTestsMatchOnlyTheirCode)
{
    struct Case
    {
        ResourceType type;
        const char* trueTest;  // the one test that holds, or "" for none
    } cases[] = {
        {RESOURCETYPE_TEXTURE, "texture"},       {RESOURCETYPE_MATERIAL, "material"},
        {RESOURCETYPE_RENDERPASS, ""},           {RESOURCETYPE_TEXTURELAYER, ""},
        {RESOURCETYPE_SURFACE, "surface"},       {RESOURCETYPE_SUBSURFACE, "subsurface"},
        {RESOURCETYPE_VERTEXSHADER, "vertex"},   {RESOURCETYPE_FRAGMENTSHADER, "fragment"},
        {RESOURCETYPE_SKELETON, "skeleton"},
    };
    // Each type is checked against all seven tests. Render passes and texture layers have no test
    // of their own, so all seven are false for them.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Resource r("r", c.type);
        const std::string t = c.trueTest;
        EXPECT_EQ(r.isTexture(), t == "texture");
        EXPECT_EQ(r.isMaterial(), t == "material");
        EXPECT_EQ(r.isSurface(), t == "surface");
        EXPECT_EQ(r.isSubSurface(), t == "subsurface");
        EXPECT_EQ(r.isVertexShader(), t == "vertex");
        EXPECT_EQ(r.isFragmentShader(), t == "fragment");
        EXPECT_EQ(r.isSkeleton(), t == "skeleton");
    }
    // The numeric values of these three types are pinned as well.
    EXPECT_EQ(static_cast<int>(RESOURCETYPE_RENDERPASS), 4);
    EXPECT_EQ(static_cast<int>(RESOURCETYPE_TEXTURELAYER), 5);
    EXPECT_EQ(static_cast<int>(RESOURCETYPE_SKELETON), 11);
}
