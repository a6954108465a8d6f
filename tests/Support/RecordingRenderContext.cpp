// The recording render context: each operation appends its name and its arguments as text.
#include "Support/RecordingRenderContext.h"

#include "Common/Core/Z3D_Config.h"

#include <locale>
#include <sstream>
#include <type_traits>

namespace Zelk3D::TestSupport {

namespace {

// A resource argument, written by identity.
struct ObjectArg
{
    // The resource's address is the only thing recorded about it. Nothing of the object itself is
    // ever read.
    const void* object;
};

// Wraps a resource so that record sends it to object() for "#n" numbering instead of to text().
// text() has no form for resource types, so the build would stop at its static_assert.
template <class T>
ObjectArg obj(const T& resource)
{
    return ObjectArg{static_cast<const void*>(&resource)};
}

std::string number(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Picks the text form at compile time from the argument's type. The branches are tried in order,
// so a type that matches an earlier branch never reaches a later one.
template <class T>
std::string text(const T& value)
{
    // Tested before the integral branch, because bool is itself integral and would otherwise print
    // as "1" or "0".
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
        return number(value);
    } else if constexpr (std::is_enum_v<T>) {
        // An enumerator prints as its underlying number, so a transcript changes if the enum's
        // values are renumbered.
        return std::to_string(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        // Widening to int64 prints std::uint8_t arguments, such as the fog table mode or the clear
        // stencil, as numbers. Streaming them directly would emit a character instead; 255 gives
        // "255".
        return std::to_string(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return "(" + number(value.x) + ", " + number(value.y) + ")";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return "(" + number(value.x) + ", " + number(value.y) + ", " + number(value.z) + ")";
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return "(" + number(value.x) + ", " + number(value.y) + ", " + number(value.z) + ", " + number(value.w) + ")";
    } else if constexpr (std::is_same_v<T, Color4>) {
        return "(" + number(value.r) + ", " + number(value.g) + ", " + number(value.b) + ", " + number(value.a) + ")";
    } else if constexpr (std::is_same_v<T, Matrix4f>) {
        // Each row goes back through text, so value[r] must have a type with a text form of its
        // own. The four rows are joined inside one pair of square brackets.
        std::string rows = "[";
        for (int r = 0; r < 4; ++r) {
            rows += (r ? ", " : "") + text(value[r]);
        }
        return rows + "]";
    } else if constexpr (std::is_same_v<T, FloatRect>) {
        return "(" + number(value.left) + ", " + number(value.top) + ", " + number(value.right) + ", " +
               number(value.bottom) + ")";
    } else {
        // Only Config reaches this branch. Any other type fails the build here with this message,
        // so a new argument type needs its own branch above.
        static_assert(std::is_same_v<T, Config>, "no text form for this argument type");
        // The display mode's own toString text is followed by " windowed" or " fullscreen", chosen
        // by Windowed.
        return value.displayMode.toString() + (value.Windowed ? " windowed" : " fullscreen");
    }
}

}  // namespace

// Builds the argument text in call order and appends exactly one Call. A call with no arguments
// gets an empty argument string and shows as "name()" in the transcript.
template <class... Args>
void RecordingRenderContext::record(const char* name, const Args&... args)
{
    std::string joined;
    // Marked maybe_unused because, with no arguments, the fold below expands to nothing and the
    // lambda is never called.
    [[maybe_unused]] auto append = [&](const auto& arg) {
        using A = std::decay_t<decltype(arg)>;
        std::string piece;
        if constexpr (std::is_same_v<A, ObjectArg>) {
            // Resource arguments go through the numbering, which may register a new object as a
            // side effect of recording.
            piece = object(arg.object);
        } else {
            piece = text(arg);
        }
        // The separator is left out only before the first piece. For example, two arguments that
        // print as 2 and 5 give "2, 5".
        joined += (joined.empty() ? "" : ", ") + piece;
    };
    (append(args), ...);
    m_calls.push_back(Call{name, joined});
}

// Numbers objects by address, 1-based, in order of first appearance: passing A, then B, then A
// again records "#1", "#2", "#1". Identity is the address alone, so an object later built at a
// freed object's address gets the freed object's number.
std::string RecordingRenderContext::object(const void* pointer)
{
    // A linear search, so each lookup costs one comparison per distinct object seen since the last
    // clearCalls.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i] == pointer) {
            return "#" + std::to_string(i + 1);
        }
    }
    // An unseen address is registered here. The new size is its number, so the first object gets
    // "#1".
    m_objects.push_back(pointer);
    return "#" + std::to_string(m_objects.size());
}

// Uses the same lookup as object() but never registers anything. Asking about an unseen object
// leaves the numbering untouched and answers "".
std::string RecordingRenderContext::objectName(const void* pointer) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i] == pointer) {
            return "#" + std::to_string(i + 1);
        }
    }
    return "";
}

// Builds each line from the stored Call through Call::text, so it matches the calls() list entry
// for entry.
std::vector<std::string> RecordingRenderContext::transcript() const
{
    std::vector<std::string> lines;
    for (const Call& call : m_calls) {
        lines.push_back(call.text());
    }
    return lines;
}

// Useful when a test checks only the order of operations and not their arguments.
std::vector<std::string> RecordingRenderContext::names() const
{
    std::vector<std::string> result;
    for (const Call& call : m_calls) {
        result.push_back(call.name);
    }
    return result;
}

// Both lists are cleared together, so numbering restarts at "#1" after this.
// availableTextureMemory keeps its value.
void RecordingRenderContext::clearCalls()
{
    m_calls.clear();
    m_objects.clear();
}

// Records the name alone; no device is made, and every operation below does nothing beyond
// recording.
void RecordingRenderContext::createDevice() { record("createDevice"); }
// The Config is recorded by value through its text form, its display mode and window flag, not by
// address.
void RecordingRenderContext::reset(const Config& config) { record("reset", config); }
void RecordingRenderContext::createVertexDeclaration(VertexDecl& decl) { record("createVertexDeclaration", obj(decl)); }
void RecordingRenderContext::createCubeTexture(TextureCube& texture) { record("createCubeTexture", obj(texture)); }
void RecordingRenderContext::createVolumeTexture(Texture3D& texture) { record("createVolumeTexture", obj(texture)); }
void RecordingRenderContext::createTexture(Texture2D& texture) { record("createTexture", obj(texture)); }
void RecordingRenderContext::createFragmentShader(FragmentShader& shader) { record("createFragmentShader", obj(shader)); }
void RecordingRenderContext::createVertexShader(VertexShader& shader) { record("createVertexShader", obj(shader)); }
void RecordingRenderContext::uploadSubSurface(SubSurface& subSurface) { record("uploadSubSurface", obj(subSurface)); }
void RecordingRenderContext::uploadSurface(Surface& surface) { record("uploadSurface", obj(surface)); }
void RecordingRenderContext::uploadCubeTexture(TextureCube& texture) { record("uploadCubeTexture", obj(texture)); }
void RecordingRenderContext::uploadVolumeTexture(Texture3D& texture) { record("uploadVolumeTexture", obj(texture)); }
void RecordingRenderContext::uploadTexture(Texture2D& texture) { record("uploadTexture", obj(texture)); }
void RecordingRenderContext::destroyFragmentShader(FragmentShader& shader) { record("destroyFragmentShader", obj(shader)); }
void RecordingRenderContext::destroyVertexShader(VertexShader& shader) { record("destroyVertexShader", obj(shader)); }
void RecordingRenderContext::unloadSubSurface(SubSurface& subSurface) { record("unloadSubSurface", obj(subSurface)); }
void RecordingRenderContext::unloadSurface(Surface& surface) { record("unloadSurface", obj(surface)); }
void RecordingRenderContext::releaseCubeTexture(TextureCube& texture) { record("releaseCubeTexture", obj(texture)); }
void RecordingRenderContext::releaseVolumeTexture(Texture3D& texture) { record("releaseVolumeTexture", obj(texture)); }
void RecordingRenderContext::releaseTexture(Texture2D& texture) { record("releaseTexture", obj(texture)); }
void RecordingRenderContext::destroyVertexDeclaration(VertexDecl& decl) { record("destroyVertexDeclaration", obj(decl)); }
void RecordingRenderContext::releaseRenderTexture(RenderTexture2D& target) { record("releaseRenderTexture", obj(target)); }
void RecordingRenderContext::releaseRenderTarget(RenderTarget& target) { record("releaseRenderTarget", obj(target)); }
void RecordingRenderContext::createDepthStencilSurface(RenderTarget& target) { record("createDepthStencilSurface", obj(target)); }
void RecordingRenderContext::compileFragmentShader(FragmentShader& shader) { record("compileFragmentShader", obj(shader)); }
void RecordingRenderContext::compileVertexShader(VertexShader& shader) { record("compileVertexShader", obj(shader)); }
void RecordingRenderContext::setVertexShader(VertexShader& shader) { record("setVertexShader", obj(shader)); }
void RecordingRenderContext::setFragmentShader(FragmentShader& shader) { record("setFragmentShader", obj(shader)); }
void RecordingRenderContext::setVertexShaderConstant(int reg, const Matrix4f& value) { record("setVertexShaderConstant", reg, value); }
void RecordingRenderContext::setVertexShaderConstant(int reg, const Vector4& value) { record("setVertexShaderConstant", reg, value); }
void RecordingRenderContext::setVertexShaderConstant(int reg, const Vector3& value) { record("setVertexShaderConstant", reg, value); }
void RecordingRenderContext::setVertexShaderConstant(int reg, const Vector2& value) { record("setVertexShaderConstant", reg, value); }
void RecordingRenderContext::setVertexShaderConstant(int reg, float value) { record("setVertexShaderConstant", reg, value); }
void RecordingRenderContext::setFragmentShaderConstant(int reg, const Matrix4f& value) { record("setFragmentShaderConstant", reg, value); }
void RecordingRenderContext::setFragmentShaderConstant(int reg, const Vector4& value) { record("setFragmentShaderConstant", reg, value); }
void RecordingRenderContext::setFragmentShaderConstant(int reg, const Vector3& value) { record("setFragmentShaderConstant", reg, value); }
void RecordingRenderContext::setFragmentShaderConstant(int reg, const Vector2& value) { record("setFragmentShaderConstant", reg, value); }
void RecordingRenderContext::setFragmentShaderConstant(int reg, float value) { record("setFragmentShaderConstant", reg, value); }
// The target is numbered before the face, so the face is the second argument, as in
// "setRenderTarget(#1, 3)".
void RecordingRenderContext::setRenderTarget(RenderTextureCube& target, int face) { record("setRenderTarget", obj(target), face); }
void RecordingRenderContext::setRenderTarget(RenderTexture2D& target) { record("setRenderTarget", obj(target)); }
// A window is numbered in the same sequence as textures and surfaces, so a window and a texture
// passed in turn get consecutive numbers.
void RecordingRenderContext::setRenderTarget(RenderWindowBase& window) { record("setRenderTarget", obj(window)); }
void RecordingRenderContext::setDepthStencil(RenderTarget& target) { record("setDepthStencil", obj(target)); }
// The viewport is recorded by address, not by its values. Two equal viewports held in different
// objects get different numbers.
void RecordingRenderContext::setViewport(const Viewport& viewport) { record("setViewport", obj(viewport)); }
// A rectangle, by contrast, is written by value as (left, top, right, bottom).
void RecordingRenderContext::setScissorRect(const FloatRect& rect) { record("setScissorRect", rect); }
// The sampler index comes first and the texture's number second, as in "setTexture(0, #2)".
void RecordingRenderContext::setTexture(int sampler, Texture& texture) { record("setTexture", sampler, obj(texture)); }
void RecordingRenderContext::clearTexture(int sampler) { record("clearTexture", sampler); }
// The three filters print as their enum numbers, in the order min, mag, mip.
void RecordingRenderContext::setSamplerFilter(int sampler, TextureFilter min, TextureFilter mag, TextureFilter mip)
{
    record("setSamplerFilter", sampler, min, mag, mip);
}
void RecordingRenderContext::setSamplerAddress(int sampler, TextureAddress u, TextureAddress v, TextureAddress w)
{
    record("setSamplerAddress", sampler, u, v, w);
}
void RecordingRenderContext::setCullMode(CullMode mode) { record("setCullMode", mode); }
void RecordingRenderContext::setFillMode(FillMode mode) { record("setFillMode", mode); }
void RecordingRenderContext::setDepthEnabled(bool enabled) { record("setDepthEnabled", enabled); }
void RecordingRenderContext::setDepthClampEnabled(bool enabled) { record("setDepthClampEnabled", enabled); }
void RecordingRenderContext::setDepthWriteEnabled(bool enabled) { record("setDepthWriteEnabled", enabled); }
void RecordingRenderContext::setColorWriteMask(int mask) { record("setColorWriteMask", mask); }
void RecordingRenderContext::setScissorEnabled(bool enabled) { record("setScissorEnabled", enabled); }
void RecordingRenderContext::setStencilEnabled(bool enabled) { record("setStencilEnabled", enabled); }
void RecordingRenderContext::setTwoSidedStencilEnabled(bool enabled) { record("setTwoSidedStencilEnabled", enabled); }
void RecordingRenderContext::setStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass)
{
    record("setStencilOps", fail, depthFail, pass);
}
void RecordingRenderContext::setAcwStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass)
{
    record("setAcwStencilOps", fail, depthFail, pass);
}
void RecordingRenderContext::setStencilFunction(CompareFunction function) { record("setStencilFunction", function); }
void RecordingRenderContext::setStencilReference(int reference) { record("setStencilReference", reference); }
void RecordingRenderContext::setStencilMask(int mask) { record("setStencilMask", mask); }
void RecordingRenderContext::setStencilWriteMask(int mask) { record("setStencilWriteMask", mask); }
void RecordingRenderContext::setBlendEnabled(bool enabled) { record("setBlendEnabled", enabled); }
void RecordingRenderContext::setBlendFactors(BlendFactor source, BlendFactor destination)
{
    record("setBlendFactors", source, destination);
}
void RecordingRenderContext::setAlphaTestEnabled(bool enabled) { record("setAlphaTestEnabled", enabled); }
void RecordingRenderContext::setAlphaFunction(CompareFunction function, float reference)
{
    record("setAlphaFunction", function, reference);
}
void RecordingRenderContext::setFogEnabled(bool enabled) { record("setFogEnabled", enabled); }
void RecordingRenderContext::setRangeFogEnabled(bool enabled) { record("setRangeFogEnabled", enabled); }
// Goes through the integral branch, so the mode prints as a decimal number rather than as a raw
// byte.
void RecordingRenderContext::setFogTableMode(std::uint8_t mode) { record("setFogTableMode", mode); }
void RecordingRenderContext::setFogMode(FogMode mode) { record("setFogMode", mode); }
void RecordingRenderContext::setFogColor(const Color4& color) { record("setFogColor", color); }
void RecordingRenderContext::setFogDensity(float density) { record("setFogDensity", density); }
void RecordingRenderContext::setFogStart(float start) { record("setFogStart", start); }
void RecordingRenderContext::setFogEnd(float end) { record("setFogEnd", end); }
void RecordingRenderContext::setPointSpriteEnabled(bool enabled) { record("setPointSpriteEnabled", enabled); }
void RecordingRenderContext::setPointScaleEnabled(bool enabled) { record("setPointScaleEnabled", enabled); }
void RecordingRenderContext::setPointSize(float size) { record("setPointSize", size); }
void RecordingRenderContext::setPointScale(float a, float b, float c) { record("setPointScale", a, b, c); }
void RecordingRenderContext::setClearColor(const Color4& color) { record("setClearColor", color); }
void RecordingRenderContext::setClearStencil(std::uint8_t stencil) { record("setClearStencil", stencil); }
void RecordingRenderContext::setClearDepth(float depth) { record("setClearDepth", depth); }
void RecordingRenderContext::clear(bool color, bool depth, int reserved, bool stencil)
{
    // The reserved integer is recorded in its place between depth and stencil, so changing what
    // callers pass there changes the transcript.
    record("clear", color, depth, reserved, stencil);
}
void RecordingRenderContext::beginScene() { record("beginScene"); }
void RecordingRenderContext::endScene() { record("endScene"); }
void RecordingRenderContext::setVertexDeclaration(VertexDecl& decl) { record("setVertexDeclaration", obj(decl)); }
void RecordingRenderContext::drawSubSurface(SubSurface& subSurface) { record("drawSubSurface", obj(subSurface)); }
void RecordingRenderContext::drawSurface(Surface& surface) { record("drawSurface", obj(surface)); }
// Records the name alone; nothing is shown or swapped.
void RecordingRenderContext::present() { record("present"); }
std::uint32_t RecordingRenderContext::getAvailableTextureMemory()
{
    // The query is recorded before the value is returned, so it shows in the transcript too. Tests
    // change the returned amount by setting availableTextureMemory beforehand.
    record("getAvailableTextureMemory");
    return availableTextureMemory;
}

}  // namespace Zelk3D::TestSupport
