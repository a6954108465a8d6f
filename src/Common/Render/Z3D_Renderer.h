// The renderer: the one object through which everything is drawn. It holds a frame's drawing
// state (matrices, current pass, shader pair, target, counters) and applies render passes and
// materials to the render context.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"

#include <cstdint>
#include <vector>

namespace Zelk3D {

class BoundBox;
class BoundSphere;
class Camera;
class Light;
class Material;
class OrientedBox;
class Scene;
class ShadowVolume;
class RenderContextBase;
class RenderPass;
class RenderTarget;
class RenderTexture2D;
class RenderTextureCube;
class RenderWindowBase;
class ShaderPair;
class SubSurface;
class Surface;
class TextWriter;
class TextureLayer;
class Var;
class VertexDecl;

// Which part of a frame is being drawn; steers how materials are applied.
enum PassId : std::int32_t {
    PASS_AMBIENT = 0,
    PASS_SHADOW = 1,
    PASS_LIT = 2,
    PASS_PARTICLES = 4,
    PASS_OVERLAY = 5,
};

// Counter kinds; each group's last value is its total.
enum ObjectType : std::int32_t { OBJECTTYPE_MODEL = 0, OBJECTTYPE_SHADOWVOLUME = 2, OBJECTTYPE_LIGHT = 3,
                                 OBJECTTYPE_PARTICLESYSTEM = 5, OBJECTTYPE_TOTAL = 6 };
enum VertexType : std::int32_t { VERTEXTYPE_MODEL = 0, VERTEXTYPE_PARTICLE = 1, VERTEXTYPE_SHADOWVOLUME = 3,
                                 VERTEXTYPE_DEBUGLINE = 4, VERTEXTYPE_TOTAL = 5 };
enum PolygonType : std::int32_t { POLYGONTYPE_MODEL = 0, POLYGONTYPE_SHADOWVOLUME = 2, POLYGONTYPE_TOTAL = 4 };

class Renderer : public SharedObject
{
public:
    // Needs the engine's timer, shader manager, geometry manager and texture manager. Loads and
    // compiles the shaders, builds the built-in passes and the debug-line batch, and begins the
    // first device scene.
    explicit Renderer(RenderContextBase* renderContext);
    // Ends the open device scene.
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- Flags and state ---
    void setAmbientEnabled(bool enabled) { m_ambientEnabled = enabled; }
    bool isAmbientEnabled() const { return m_ambientEnabled; }
    void setLightsEnabled(bool enabled) { m_lightsEnabled = enabled; }
    bool isLightsEnabled() const { return m_lightsEnabled; }
    void setShadowsEnabled(bool enabled) { m_shadowsEnabled = enabled; }
    bool isShadowsEnabled() const { return m_shadowsEnabled; }
    void setShadowGeometryEnabled(bool enabled) { m_shadowGeometryEnabled = enabled; }
    bool isShadowGeometryEnabled() const { return m_shadowGeometryEnabled; }
    void setShowFps(bool show) { m_showFps = show; }
    bool isShowFps() const { return m_showFps; }
    void setShowStatistics(bool show) { m_showStatistics = show; }
    bool isShowStatistics() const { return m_showStatistics; }
    void setShadowTechnique(int technique) { m_shadowTechnique = technique; }
    void setWorldMatrix(const Matrix4f& m) { m_world = m; }
    void setViewMatrix(const Matrix4f& m) { m_view = m; }
    void setProjectionMatrix(const Matrix4f& m) { m_projection = m; }
    int getShadowTechnique() const { return m_shadowTechnique; }
    const Matrix4f& getWorldMatrix() const { return m_world; }
    const Matrix4f& getViewMatrix() const { return m_view; }
    const Matrix4f& getProjectionMatrix() const { return m_projection; }
    // Copies the camera's view and projection when it is not null.
    void setCamera(Camera* camera);
    Camera* getCamera() const { return m_camera; }
    // The lights registered for the scene being drawn: no duplicates, in order of addition.
    void addLight(Light* light);
    void removeLight(Light* light);
    const std::vector<Light*>& getLights() const { return m_lights; }
    void setCurrentLight(Light* light) { m_currentLight = light; }
    Light* getCurrentLight() const { return m_currentLight; }
    void setDefaultMaterial(const SharedPtr<Material>& material);
    SharedPtr<Material> getDefaultMaterial() const;
    PassId getPass() const { return m_pass; }
    TextWriter* getTextWriter() const { return m_textWriter.get(); }

    // --- Per-frame counters ---
    int getObjectCount(int kind) const { return m_counters[kind]; }
    int getVertexCount(int kind) const { return m_counters[VERTEX_BASE + kind]; }
    int getPolygonCount(int kind) const { return m_counters[POLYGON_BASE + kind]; }
    int getNumLines() const { return m_counters[LINES]; }
    int getNumPoints() const { return m_counters[POINTS]; }
    void addObjects(int kind, int n);
    void addVertices(int kind, int n);
    void addPolygons(int kind, int n);
    void addLines(int n) { m_counters[LINES] += n; }
    void resetObjectCounts();
    void resetVertexCounts();
    void resetPolygonCounts();

    // --- Passes, pairs and materials ---
    // Binds the pass's pair when it has one, then hands every state of the pass to the context.
    void applyPass(RenderPass& pass);
    // The name the overlay drawers (text, console, GUI) know applyPass by.
    void applyRenderPass(RenderPass& pass) { applyPass(pass); }
    // Switches the device shaders only when the pair changes; the built-in light maps are bound
    // on every call.
    void bindShaderPair(const SharedPtr<ShaderPair>& pair);
    // Null means the default material; so does, in the ambient and lit passes, a material
    // without a pair for the pass (see drawnMaterial).
    void applyMaterial(Material* material);
    void bindLayer(int sampler, TextureLayer& layer);
    void uploadMatrices();
    // Colours, position and range (directional lights: direction, and no falloff).
    void uploadLight(Light& light);
    void uploadMaterial(Material& material);
    // An undeclared vertex constant or one of another type fails its enforcement; in the
    // fragment shader both are skipped.
    void setVertexShaderVar(const Var& var);
    void setFragmentShaderVar(const Var& var);

    // --- Drawing ---
    void renderSurface(Surface& surface);
    void renderSubSurface(SubSurface& subSurface);
    // renderSurface, counted as a model.
    void renderModel(Surface& surface);
    // Draws a particle surface in the built-in "Particle" pass; the pass is the overlay after.
    void renderParticles(Surface& surface);
    // Draws a 2-D surface whose transform takes it to clip space, in the pass its material names.
    void renderOverlay(Surface& surface);

    // --- Scenes ---
    // Ambient pass, then per enabled light the shadow and lit passes of the shadow technique,
    // then the particles and the frame's debug lines.
    void render(Scene& scene);
    // "ShadowBuffer": the cube map the shadow-map technique draws into.
    void createShadowBuffer();
    const SharedPtr<RenderTextureCube>& getShadowBuffer() const { return m_shadowBuffer; }

    // --- Debug lines (drawn and emptied at the end of each scene render) ---
    void drawOrientedBox(const Color4& color, const OrientedBox& box);
    void drawBox(const Color4& color, const BoundBox& box);
    void drawSphere(const Color4& color, const BoundSphere& sphere);
    void drawLine(const Color4& color, const Vector3& from, const Vector3& to);
    void renderDebugLines();
    Surface& getDebugLines() const { return *m_debugLines; }

    // --- Targets and frames ---
    void setRenderTarget(RenderWindowBase& window);
    // Creates the texture's device resources when they were released.
    void setRenderTexture(RenderTexture2D& texture);
    void setRenderTextureFace(RenderTextureCube& texture, int face);
    RenderTarget* getRenderTarget() const { return m_currentTarget; }
    // Clears the current target as its active viewport asks.
    void clearViewport();
    // Clears only the stencil buffer, to the last clear stencil value.
    void clearStencil();
    // Statistics text, end of scene, present, counters zeroed, next scene begun.
    void endFrame();

private:
    static constexpr int VERTEX_BASE = 7;
    static constexpr int POLYGON_BASE = 13;
    static constexpr int LINES = 18;
    static constexpr int POINTS = 19;
    static constexpr int NUM_COUNTERS = 20;

    // Feeds the target's frame statistics, makes it current; the caller sets it on the device.
    void makeCurrent(RenderTarget& target);
    void resetCounters();
    // The material a surface is drawn with in the current pass: the default material for none,
    // and in the ambient and lit passes for one that has no pair there: the text, console and
    // 2-D layers' own materials, never registered with the shader manager, which the editor
    // can still put on a model.
    Material* drawnMaterial(Material* material) const;

    // Pass steps of render.
    void renderPasses(Scene& scene);
    // Makes a window or 2-D render texture current again.
    void restoreTarget(RenderTarget& target);
    // After a pass threw: the overlay pass, the matrices and the window as they were before.
    void recoverFromFailedRender(const Matrix4f& view, const Matrix4f& projection, RenderTarget* target);
    void renderAmbient();
    // In the lit pass: the cube shadow map and its scale for the interaction shaders, or a zero
    // scale when the light has none.
    void bindShadowMap();
    void renderShadowVolumes(Light& light);
    void renderLitStencil(Light& light);
    void renderShadowMap(Light& light);
    void renderInteraction(Light& light);
    void renderParticleSystems();
    // Draws the sides, and the caps when withCaps.
    void renderShadowVolume(ShadowVolume& volume, bool withCaps);
    // Depth-fail counting (true) or depth-pass counting for the volumes drawn next.
    void setShadowCounting(bool depthFail);
    // The eye in world space and the largest distance from it to a near-plane corner.
    Vector3 eyeAndNearRadius(float& nearRadius) const;
    // A world-space sphere round the current world matrix's image of objectBound.
    BoundSphere worldBound(const BoundSphere& objectBound) const;
    void renderShadowGeometry(SubSurface& sides);
    void renderNodes();
    // Appends eight corners (x slowest, z fastest) and the twelve box edges.
    void addDebugBox(const Color4& color, const Vector3 (&corners)[8]);

    Matrix4f m_world;
    Matrix4f m_view;
    Matrix4f m_projection;
    int m_counters[NUM_COUNTERS] = {};
    bool m_ambientEnabled = true;
    bool m_lightsEnabled = true;
    bool m_shadowsEnabled = true;
    bool m_shadowGeometryEnabled = false;
    bool m_showFps = false;
    bool m_showStatistics = false;
    RenderContextBase* m_renderContext;
    SharedPtr<Material> m_defaultMaterial;
    RenderTarget* m_currentTarget = nullptr;
    int m_shadowTechnique = 0;
    // Technique 1: while the cube map is drawn, surfaces write their distance to the light;
    // while the lit pass runs after it, the interaction shaders read it back.
    bool m_drawingShadowMap = false;
    bool m_readingShadowMap = false;
    PassId m_pass = PASS_OVERLAY;
    float m_lastTime = 0.0f;
    std::vector<Light*> m_lights;
    Camera* m_camera = nullptr;
    Material* m_currentMaterial = nullptr;
    Light* m_currentLight = nullptr;
    SharedPtr<RenderTextureCube> m_shadowBuffer;
    float m_extrusionFactor = 1e11f;
    ScopedPtr<VertexDecl> m_shadowDeclaration;
    ScopedPtr<TextWriter> m_textWriter;
    SharedPtr<ShaderPair> m_currentPair;
    SharedPtr<RenderPass> m_stencilShadowPass;
    SharedPtr<Surface> m_debugLines;
    SharedPtr<ShaderPair> m_shadowBufferPair;
    Scene* m_scene = nullptr;
    SharedPtr<RenderPass> m_transparencyPass;
    SharedPtr<RenderPass> m_particlePass;
    SharedPtr<RenderPass> m_stencilLightPass;
};

}  // namespace Zelk3D
