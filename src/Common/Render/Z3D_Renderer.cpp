// The renderer's state, its application of passes, pairs and materials, overlay drawing, render
// targets and the end of each frame.
#include "Common/Render/Z3D_Renderer.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Geometry/Z3D_VertexDecl.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Shader/Z3D_Shader.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

namespace Zelk3D {

namespace {

// Reads the engine timer in seconds. Without a timer it returns 0, so endFrame's frame time comes
// out 0 and RenderTarget::update leaves the rates as they were.
float timerTime()
{
    TimerBase* timer = getTimer();
    return timer ? timer->getTime() : 0.0f;
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// Writes a texture of the texture manager to a sampler the fragment shader declares.
void bindBuiltInTexture(ShaderTexture& binding, const SharedPtr<Texture>& texture)
{
    // If the fragment shader declares no such sampler, or the texture manager has no such texture,
    // the binding keeps whatever it held before.
    if (binding.getFragmentDecl() && texture.isValid()) {
        binding.set(*texture);
    }
}

}  // namespace

Renderer::Renderer(RenderContextBase* renderContext) : m_renderContext(renderContext)
{
    // The order matters: the text writer needs the font manager's default font, and the shader
    // manager must load and compile before any pair is fetched by name below. Both the shader and
    // geometry managers are enforced to exist.
    m_textWriter.reset(new TextWriter(getFontManager().getDefaultFont()));
    resetCounters();
    m_textWriter->setColor(1.0f, 0.0f, 0.0f);
    m_lastTime = timerTime();

    logMessage("Creating shadow vertex declaration");
    // This declaration holds positions only, as four floats. Shadow volumes and shadow-map faces
    // are drawn with it in place of the surface's own declaration.
    m_shadowDeclaration.reset(new VertexDecl());
    VertexStream positions;
    positions.addElement(VertexElement(COMPONENTTYPE_FLOAT4, VERTEXUSAGE_POSITION, 0));
    m_shadowDeclaration->setStream(VERTEXSTREAM_POSITION, positions);

    logMessage("Loading NV30 shaders");
    ShaderManager* shaders = getShaderManager();
    Z3D_ENFORCE(shaders, "The renderer needs the shader manager");
    shaders->loadShaders();
    shaders->compileShaders();

    // Additive ONE/ONE blending with depth testing but no depth writes, and no culling.
    // Transparent surfaces add onto what is already drawn and never hide one another, whatever
    // order they are drawn in.
    m_transparencyPass = SharedPtr<RenderPass>(new RenderPass("Transparency"));
    m_transparencyPass->shaders = shaders->getShader("Interaction");
    m_transparencyPass->depthEnabled = true;
    m_transparencyPass->depthWriteEnabled = false;
    m_transparencyPass->cullMode = CULLMODE_NONE;
    m_transparencyPass->blendEnabled = true;
    m_transparencyPass->sourceBlend = BLENDFACTOR_ONE;
    m_transparencyPass->destinationBlend = BLENDFACTOR_ONE;
    m_transparencyPass->stencilEnabled = false;

    // Point sprites at a fixed size of 50 with scaling off, blended additively and depth-tested
    // without writing depth.
    m_particlePass = SharedPtr<RenderPass>(new RenderPass("Particle"));
    m_particlePass->shaders = shaders->getShader("Particle");
    m_particlePass->cullMode = CULLMODE_NONE;
    m_particlePass->fillMode = FILLMODE_SOLID;
    m_particlePass->blendEnabled = true;
    m_particlePass->sourceBlend = BLENDFACTOR_ONE;
    m_particlePass->destinationBlend = BLENDFACTOR_ONE;
    m_particlePass->depthEnabled = true;
    m_particlePass->depthWriteEnabled = false;
    m_particlePass->alphaTestEnabled = false;
    m_particlePass->scissorEnabled = false;
    m_particlePass->pointSpriteEnabled = true;
    m_particlePass->pointScaleEnabled = false;
    m_particlePass->pointSize = 50.0f;

    // The stencil test is EQUAL against 0 with read mask 0xFF and write mask 0. Only pixels whose
    // shadow-volume count is back to zero are lit, and lighting never changes the count. ONE/ONE
    // blending adds each light onto the ambient result.
    m_stencilLightPass = SharedPtr<RenderPass>(new RenderPass("StencilLightPass"));
    m_stencilLightPass->cullMode = CULLMODE_CW;
    m_stencilLightPass->fillMode = FILLMODE_SOLID;
    m_stencilLightPass->depthEnabled = true;
    m_stencilLightPass->depthWriteEnabled = false;
    m_stencilLightPass->colorWriteMask = 0xFFFFFFFFu;
    m_stencilLightPass->scissorEnabled = false;
    m_stencilLightPass->twoSidedStencilEnabled = true;
    m_stencilLightPass->stencilFail = m_stencilLightPass->stencilDepthFail = m_stencilLightPass->stencilPass = STENCILOP_KEEP;
    m_stencilLightPass->acwStencilFail = m_stencilLightPass->acwStencilDepthFail = m_stencilLightPass->acwStencilPass =
        STENCILOP_KEEP;
    m_stencilLightPass->blendEnabled = true;
    m_stencilLightPass->sourceBlend = BLENDFACTOR_ONE;
    m_stencilLightPass->destinationBlend = BLENDFACTOR_ONE;
    m_stencilLightPass->stencilFunction = COMPAREFUNCTION_EQUAL;
    m_stencilLightPass->stencilReference = 0;
    m_stencilLightPass->stencilEnabled = true;
    m_stencilLightPass->stencilMask = 0xFF;
    m_stencilLightPass->stencilWriteMask = 0;

    // The pair that writes light distances into the cube shadow map (used while m_drawingShadowMap
    // is set).
    m_shadowBufferPair = shaders->getShader("ShadowBuffer");

    GeometryManager* geometry = getGeometryManager();
    Z3D_ENFORCE(geometry, "The renderer needs the geometry manager");
    // An empty line list with an identity transform, whose index, position and colour arrays the
    // draw* methods append to. It is drawn with the "Color" material and emptied after every
    // scene.
    m_debugLines = geometry->createLineList("DebugLines", 0, 0);
    m_debugLines->setTransform(Matrix4f::IDENTITY);
    m_debugLines->createDynamicArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS);
    SharedPtr<Material> debugMaterial(new Material("DebugMtl"));
    debugMaterial->setShader("Color");
    m_debugLines->setMaterial(debugMaterial);

    // The scene opened here is closed by the first endFrame, which opens the next. The destructor
    // closes the last one.
    m_renderContext->beginScene();
}

Renderer::~Renderer()
{
    logMessage("Shutting down standard renderer");
    m_renderContext->endScene();
}

void Renderer::setCamera(Camera* camera)
{
    // A null camera keeps the previous view and projection matrices.
    m_camera = camera;
    if (camera) {
        m_projection = camera->getProjectionMatrix();
        m_view = camera->getViewMatrix();
    }
}

void Renderer::addLight(Light* light)
{
    // Duplicate lights are ignored. The order of the list is the order in which lights are drawn.
    if (std::find(m_lights.begin(), m_lights.end(), light) == m_lights.end()) {
        m_lights.push_back(light);
    }
}

void Renderer::removeLight(Light* light)
{
    auto position = std::find(m_lights.begin(), m_lights.end(), light);
    if (position != m_lights.end()) {
        m_lights.erase(position);
    }
}

void Renderer::setDefaultMaterial(const SharedPtr<Material>& material)
{
    m_defaultMaterial = material;
}

SharedPtr<Material> Renderer::getDefaultMaterial() const
{
    return m_defaultMaterial;
}

// --- Counters -------------------------------------------------------------------------------------

void Renderer::addObjects(int kind, int n)
{
    // m_counters holds the object counts, then the vertex counts from VERTEX_BASE, then the
    // polygon counts from POLYGON_BASE. Each add also goes to its group's TOTAL slot. For example,
    // addPolygons(POLYGONTYPE_MODEL, 12) adds 12 to both the model and total polygon slots.
    // Passing a TOTAL kind would count it twice, hence the asserts.
    assert(kind != OBJECTTYPE_TOTAL);
    m_counters[kind] += n;
    m_counters[OBJECTTYPE_TOTAL] += n;
}

void Renderer::addVertices(int kind, int n)
{
    assert(kind != VERTEXTYPE_TOTAL);
    m_counters[VERTEX_BASE + kind] += n;
    m_counters[VERTEX_BASE + VERTEXTYPE_TOTAL] += n;
}

void Renderer::addPolygons(int kind, int n)
{
    assert(kind != POLYGONTYPE_TOTAL);
    m_counters[POLYGON_BASE + kind] += n;
    m_counters[POLYGON_BASE + POLYGONTYPE_TOTAL] += n;
}

void Renderer::resetObjectCounts()
{
    // The bound is inclusive so that the group's TOTAL slot is cleared too.
    for (int i = 0; i <= OBJECTTYPE_TOTAL; ++i) {
        m_counters[i] = 0;
    }
}

void Renderer::resetVertexCounts()
{
    for (int i = 0; i <= VERTEXTYPE_TOTAL; ++i) {
        m_counters[VERTEX_BASE + i] = 0;
    }
}

void Renderer::resetPolygonCounts()
{
    for (int i = 0; i <= POLYGONTYPE_TOTAL; ++i) {
        m_counters[POLYGON_BASE + i] = 0;
    }
}

void Renderer::resetCounters()
{
    // Clears every slot of m_counters, whatever group it belongs to.
    for (int& counter : m_counters) {
        counter = 0;
    }
}

// --- Passes, pairs and materials ----------------------------------------------------------------

void Renderer::applyPass(RenderPass& pass)
{
    // A pass without a pair keeps the pair already bound. Every state field is then written, so no
    // setting from the previous pass carries over.
    if (pass.shaders.isValid()) {
        bindShaderPair(pass.shaders);
    }
    RenderContextBase& rc = *m_renderContext;
    rc.setCullMode(pass.cullMode);
    rc.setFillMode(pass.fillMode);
    rc.setDepthEnabled(pass.depthEnabled);
    rc.setDepthWriteEnabled(pass.depthWriteEnabled);
    rc.setColorWriteMask(static_cast<int>(pass.colorWriteMask));
    rc.setScissorEnabled(pass.scissorEnabled);
    rc.setStencilEnabled(pass.stencilEnabled);
    rc.setTwoSidedStencilEnabled(pass.twoSidedStencilEnabled);
    rc.setStencilOps(pass.stencilFail, pass.stencilDepthFail, pass.stencilPass);
    rc.setAcwStencilOps(pass.acwStencilFail, pass.acwStencilDepthFail, pass.acwStencilPass);
    rc.setStencilFunction(pass.stencilFunction);
    rc.setStencilReference(static_cast<int>(pass.stencilReference));
    rc.setStencilMask(static_cast<int>(pass.stencilMask));
    rc.setStencilWriteMask(static_cast<int>(pass.stencilWriteMask));
    rc.setBlendEnabled(pass.blendEnabled);
    rc.setBlendFactors(pass.sourceBlend, pass.destinationBlend);
    rc.setAlphaTestEnabled(pass.alphaTestEnabled);
    rc.setAlphaFunction(pass.alphaFunction, pass.alphaReference);
    rc.setFogEnabled(pass.fogEnabled);
    rc.setFogMode(pass.fogMode);
    rc.setFogStart(pass.fogStart);
    rc.setFogEnd(pass.fogEnd);
    rc.setFogDensity(pass.fogDensity);
    rc.setFogColor(pass.fogColor);
    rc.setPointSpriteEnabled(pass.pointSpriteEnabled);
    rc.setPointScaleEnabled(pass.pointScaleEnabled);
    rc.setPointSize(pass.pointSize);
    rc.setPointScale(pass.pointScaleA, pass.pointScaleB, pass.pointScaleC);
}

void Renderer::bindShaderPair(const SharedPtr<ShaderPair>& pair)
{
    // The shaders are switched only when the pair object changes. Built-in textures and sampler
    // modes are set again on every call, even for the same pair. The pair must not be null, since
    // it is dereferenced throughout.
    if (pair.get() != m_currentPair.get()) {
        if (pair->getFragmentShader().isValid()) {
            m_renderContext->setFragmentShader(*pair->getFragmentShader());
        }
        if (pair->getVertexShader().isValid()) {
            m_renderContext->setVertexShader(*pair->getVertexShader());
        }
    }
    if (TextureManager* textures = getTextureManager()) {
        if (pair->attenuationMap1.getFragmentDecl()) {
            bindBuiltInTexture(pair->attenuationMap1, textures->getAttenuationMap1());
        }
        if (pair->attenuationMap2.getFragmentDecl()) {
            bindBuiltInTexture(pair->attenuationMap2, textures->getAttenuationMap2());
        }
        if (pair->normalizer.getFragmentDecl()) {
            bindBuiltInTexture(pair->normalizer, textures->getNormalizer());
        }
    }
    // The normalizer is sampled with wrap addressing and point filtering. The loop below gives the
    // shadow and attenuation maps clamp addressing and linear filtering.
    if (pair->normalizer.getFragmentDecl()) {
        const int s = pair->normalizer.getFragmentRegister();
        m_renderContext->setSamplerAddress(s, TEXTUREADDRESS_WRAP, TEXTUREADDRESS_WRAP, TEXTUREADDRESS_WRAP);
        m_renderContext->setSamplerFilter(s, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT);
    }
    for (ShaderTexture* binding : { &pair->shadowMap, &pair->attenuationMap1, &pair->attenuationMap2 }) {
        if (binding->getFragmentDecl()) {
            const int s = binding->getFragmentRegister();
            m_renderContext->setSamplerAddress(s, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_CLAMP);
            m_renderContext->setSamplerFilter(s, TEXTUREFILTER_LINEAR, TEXTUREFILTER_LINEAR, TEXTUREFILTER_LINEAR);
        }
    }
    // uploadMaterial, uploadMatrices, uploadLight and bindShadowMap all write into m_currentPair,
    // so they must run after the pair they target is bound.
    m_currentPair = pair;
}

Material* Renderer::drawnMaterial(Material* material) const
{
    // A null material, or one lacking the pair the ambient or lit pass needs, is replaced by the
    // default material. In other passes the material stands. The result is null only when there is
    // no default material.
    if (!material) {
        return m_defaultMaterial.get();
    }
    if ((m_pass == PASS_AMBIENT && material->getAmbientShader().isNull()) ||
        (m_pass == PASS_LIT && material->getInteractionShader().isNull())) {
        return m_defaultMaterial.get();
    }
    return material;
}

void Renderer::applyMaterial(Material* material)
{
    // Steps: upload the material, bind the pair for the current pass, override blend, depth and
    // cull in the ambient and lit passes only, then write the material's values into the bound
    // pair. Other passes keep the states their pass set.
    material = drawnMaterial(material);
    Z3D_ENFORCE(material, "No material and no default material to draw with");
    material->upload();
    switch (m_pass) {
    case PASS_AMBIENT:
        bindShaderPair(material->getAmbientShader());
        break;
    case PASS_SHADOW:
        // The "Shadow" pair writes no distance: the cube map keeps the one that does.
        bindShaderPair(m_drawingShadowMap ? m_shadowBufferPair : getShaderManager()->getShader("Shadow"));
        break;
    case PASS_LIT:
        bindShaderPair(material->getInteractionShader());
        bindShadowMap();
        break;
    case PASS_PARTICLES:
        // The particle pass is applied again here, so the particle states hold even when the
        // material came from elsewhere. The pair is looked up by the material's shader name.
        applyPass(*m_particlePass);
        bindShaderPair(getShaderManager()->getShader(material->getShader()));
        break;
    default: {
        // A shader name that names no pass dereferences the empty pointer, which throws.
        SharedPtr<RenderPass> pass = getRenderPassManager()->getPass(material->getShader());
        applyPass(*pass);
        break;
    }
    }
    // Blend modes other than replace and add leave the blending the pass set. Depth modes outside
    // the three handled leave depth as it was.
    if (m_pass == PASS_AMBIENT || m_pass == PASS_LIT) {
        switch (material->getBlendMode()) {
        case BLENDMODE_REPLACE:
            m_renderContext->setBlendFactors(BLENDFACTOR_ONE, BLENDFACTOR_ZERO);
            m_renderContext->setBlendEnabled(false);
            break;
        case BLENDMODE_ADD:
            m_renderContext->setBlendFactors(BLENDFACTOR_ONE, BLENDFACTOR_ONE);
            m_renderContext->setBlendEnabled(true);
            break;
        default:
            break;
        }
        switch (material->getDepthBufferMode()) {
        case DEPTHBUFFERMODE_ON:
            m_renderContext->setDepthEnabled(true);
            m_renderContext->setDepthWriteEnabled(true);
            break;
        case DEPTHBUFFERMODE_READONLY:
            m_renderContext->setDepthEnabled(true);
            m_renderContext->setDepthWriteEnabled(false);
            break;
        case DEPTHBUFFERMODE_OFF:
            m_renderContext->setDepthEnabled(false);
            m_renderContext->setDepthWriteEnabled(false);
            break;
        }
        m_renderContext->setCullMode(material->getCullMode());
    }
    uploadMaterial(*material);
    m_currentMaterial = material;
}

void Renderer::bindShadowMap()
{
    // With a 1024-wide buffer the scale is 1/1024, about 0.000977. Without a readable buffer it is
    // 0.
    ShaderPair& pair = *m_currentPair;
    // A zero scale tells the interaction shaders that no cube map holds this light's occluders.
    if (m_readingShadowMap && m_shadowBuffer.isValid()) {
        if (pair.shadowMap.getFragmentDecl()) {
            pair.shadowMap.set(*m_shadowBuffer->getTexture());
        }
        pair.shadowMapScale.set(1.0f / static_cast<float>(m_shadowBuffer->getWidth()));
    } else {
        pair.shadowMapScale.set(0.0f);
    }
}

void Renderer::uploadMaterial(Material& material)
{
    // Each map slot's layer goes to the sampler register the fragment shader declares for it. A
    // slot with no declaration or no layer is skipped, and that sampler keeps its previous
    // texture.
    ShaderPair& pair = *m_currentPair;
    const struct {
        ShaderTexture* binding;
        int slot;
    } maps[] = {
        { &pair.ambientMap, MAPTYPE_AMBIENT },   { &pair.diffuseMap, MAPTYPE_DIFFUSE },
        { &pair.specularMap, MAPTYPE_SPECULAR }, { &pair.normalMap, MAPTYPE_NORMAL },
        { &pair.reflectionMap, MAPTYPE_REFLECTION },
    };
    for (const auto& map : maps) {
        SharedPtr<TextureLayer> layer = material.getLayer(map.slot);
        if (map.binding->getFragmentDecl() && layer.isValid()) {
            bindLayer(map.binding->getFragmentRegister(), *layer);
        }
    }
    pair.ambientTexMatrixS.set(material.getAmbientTexMatrixS());
    pair.ambientTexMatrixT.set(material.getAmbientTexMatrixT());
    pair.diffuseTexMatrixS.set(material.getDiffuseTexMatrixS());
    pair.diffuseTexMatrixT.set(material.getDiffuseTexMatrixT());
    pair.specularTexMatrixS.set(material.getSpecularTexMatrixS());
    pair.specularTexMatrixT.set(material.getSpecularTexMatrixT());
    pair.bumpTexMatrixS.set(material.getBumpTexMatrixS());
    pair.bumpTexMatrixT.set(material.getBumpTexMatrixT());
    pair.blendMatrix1.set(material.getTextureMatrix(0));
    pair.blendMatrix2.set(material.getTextureMatrix(1));
    pair.materialAmbient.set(material.getAmbientColor());
    pair.materialDiffuse.set(material.getDiffuseColor());
    pair.materialSpecular.set(material.getSpecularColor());
    pair.shininess.set(material.getShininess());
    // Each material variable is sent to both shaders. The two setters below treat an undeclared
    // name differently.
    for (auto var = material.varsBegin(); var != material.varsEnd(); ++var) {
        setVertexShaderVar(*var);
        setFragmentShaderVar(*var);
    }
}

void Renderer::setVertexShaderVar(const Var& var)
{
    // In the vertex shader a variable must be declared with the same type, or the enforcement
    // throws. Matrices are accepted here.
    const ShaderConstant* decl = m_currentPair->getVertexShader()->findConstant(var.name());
    Z3D_ENFORCE(decl, "Variable not declared");
    Z3D_ENFORCE(decl->type()== var.type(), "Wrong shader variable type");
    const int reg = decl->getRegister();
    switch (var.type()) {
    case VARTYPE_FLOAT:
        m_renderContext->setVertexShaderConstant(reg, var.getFloat());
        break;
    case VARTYPE_VECTOR2:
        m_renderContext->setVertexShaderConstant(reg, var.getVector2());
        break;
    case VARTYPE_VECTOR3:
        m_renderContext->setVertexShaderConstant(reg, var.getVector3());
        break;
    case VARTYPE_VECTOR4:
        m_renderContext->setVertexShaderConstant(reg, var.getVector4());
        break;
    case VARTYPE_MATRIX4:
        m_renderContext->setVertexShaderConstant(reg, var.getMatrix());
        break;
    default:
        Z3D_THROW(GeneralException, "Unsupported variable type");
    }
}

void Renderer::setFragmentShaderVar(const Var& var)
{
    const ShaderConstant* decl = m_currentPair->getFragmentShader()->findConstant(var.name());
    // In the fragment shader an undeclared or differently typed variable is skipped silently. A
    // matrix variable reaches the default branch and throws.
    if (!decl || decl->type() != var.type()) {
        return;
    }
    const int reg = decl->getRegister();
    switch (var.type()) {
    case VARTYPE_FLOAT:
        m_renderContext->setFragmentShaderConstant(reg, var.getFloat());
        break;
    case VARTYPE_VECTOR2:
        m_renderContext->setFragmentShaderConstant(reg, var.getVector2());
        break;
    case VARTYPE_VECTOR3:
        m_renderContext->setFragmentShaderConstant(reg, var.getVector3());
        break;
    case VARTYPE_VECTOR4:
        m_renderContext->setFragmentShaderConstant(reg, var.getVector4());
        break;
    default:
        Z3D_THROW(GeneralException, "Unsupported variable type");
    }
}

void Renderer::bindLayer(int sampler, TextureLayer& layer)
{
    // The layer is uploaded before its texture is read. A layer without a texture leaves the
    // sampler untouched.
    layer.upload();
    SharedPtr<Texture> texture = layer.getTexture();
    if (texture.isNull()) {
        return;
    }
    m_renderContext->setTexture(sampler, *texture);
    m_renderContext->setSamplerFilter(sampler, layer.getMinFilter(), layer.getMagFilter(), layer.getMipmapFilter());
    m_renderContext->setSamplerAddress(sampler, layer.getAddressModeU(), layer.getAddressModeV(),
                                       layer.getAddressModeW());
}

void Renderer::uploadMatrices()
{
    ShaderPair& pair = *m_currentPair;
    // transform is the full projection * view * world product. The other members carry its partial
    // products for shaders that need them.
    pair.transform.set(m_projection * m_view * m_world);
    pair.projViewTransform.set(m_projection * m_view);
    pair.projTransform.set(m_projection);
    pair.viewWorldTransform.set(m_view * m_world);
    pair.worldTransform.set(m_world);
    pair.viewTransform.set(m_view * m_world);
    // Object space is reached through the inverse of the world matrix, so that moved, rotated
    // and scaled models see the camera and the light where they are.
    if (m_camera || m_currentLight) {
        // A single inverse serves both positions. For example, with a world matrix that only
        // translates by (5,0,0), a light at (5,2,0) becomes (0,2,0) in object space.
        const Matrix4f toObject = m_world.inverse();
        if (m_camera) {
            pair.osViewPosition.set(toObject.transform(Vector4(m_camera->getWorldMatrix().getTranslation(), 1.0f)));
        }
        if (m_currentLight) {
            pair.osLightPosition.set(
                toObject.transform(Vector4(m_currentLight->getWorldMatrix().getTranslation(), 1.0f)));
        }
    }
}

void Renderer::uploadLight(Light& light)
{
    ShaderPair& pair = *m_currentPair;
    pair.lightDiffuse.set(light.getDiffuseColor());
    pair.lightSpecular.set(light.getSpecularColor());
    pair.lightPosition.set(light.getWorldMatrix().getTranslation());
    // The cast assumes that any point or spot light object is a PointLight. With a range of 200,
    // the inverse range is 0.005. Lights of any other kind get only their colours and position.
    if (light.isPointLight() || light.isSpotLight()) {
        const PointLight& point = static_cast<const PointLight&>(light);
        pair.lightAttenuation.set(Vector3(0.0f, 0.0f, 0.0f));
        pair.lightRange.set(point.getRange());
        pair.lightInvRange.set(1.0f / point.getRange());
    } else if (light.isDirectionalLight()) {
        pair.lightDirection.set(static_cast<const DirectionalLight&>(light).getDirection());
        // No falloff: otherwise the lit pass would read the range the previous light left.
        pair.lightRange.set(std::numeric_limits<float>::max());
        pair.lightInvRange.set(0.0f);
    }
}

// --- Drawing --------------------------------------------------------------------------------------

void Renderer::renderSurface(Surface& surface)
{
    Material* material = drawnMaterial(surface.getMaterial().get());
    // Transparent materials are skipped in the ambient and shadow passes, so they appear only in
    // the lit and later passes.
    if (material && material->isTransparent() && (m_pass == PASS_AMBIENT || m_pass == PASS_SHADOW)) {
        return;
    }
    if (material) {
        // This is set before applyMaterial, so in the ambient and lit passes a depth buffer mode
        // the material sets overrides it.
        m_renderContext->setDepthWriteEnabled(material->isOpaque());
    }
    applyMaterial(material);
    uploadMatrices();
    m_renderContext->uploadSurface(surface);
    // In the shadow pass the caller has already set the shadow declaration, which must not be
    // replaced by the surface's own.
    if (m_pass != PASS_SHADOW) {
        m_renderContext->setVertexDeclaration(*surface.getVertexDecl());
    }
    // A surface without subsurfaces is drawn whole. Otherwise each subsurface is drawn with its
    // own material. Failures are logged and rethrown so that render can recover.
    if (!surface.hasSubSurfaces()) {
        try {
            m_renderContext->drawSurface(surface);
        } catch (ExceptionBase&) {
            logToChannel(LOGCHANNEL_ERROR, "Unable to render surface: " + surface.getName());
            throw;
        }
        return;
    }
    try {
        for (auto sub = surface.subSurfacesBegin(); sub != surface.subSurfacesEnd(); ++sub) {
            renderSubSurface(**sub);
        }
    } catch (ExceptionBase&) {
        logToChannel(LOGCHANNEL_ERROR, "Unable to render all the subsurfaces of surface: " + surface.getName());
        throw;
    }
}

void Renderer::renderSubSurface(SubSurface& subSurface)
{
    // A subsurface without indices has nothing to draw.
    if (!subSurface.hasIndices()) {
        return;
    }
    try {
        applyMaterial(subSurface.getMaterial().get());
        uploadMatrices();
        // The owning surface is uploaded before the subsurface, whose indices refer to the owner's
        // vertices.
        Surface& owner = *subSurface.getSurface();
        m_renderContext->uploadSurface(owner);
        m_renderContext->uploadSubSurface(subSurface);
        m_renderContext->setVertexDeclaration(m_pass == PASS_SHADOW ? *m_shadowDeclaration : *owner.getVertexDecl());
        m_renderContext->drawSubSurface(subSurface);
    } catch (ExceptionBase&) {
        logToChannel(LOGCHANNEL_ERROR, "Failed to render: " + subSurface.getName());
        throw;
    }
}

void Renderer::renderModel(Surface& surface)
{
    renderSurface(surface);
    // The counts are added only after drawing succeeds: a throw leaves them unchanged.
    addObjects(OBJECTTYPE_MODEL, 1);
    addPolygons(POLYGONTYPE_MODEL, surface.numPrimitives());
    addVertices(VERTEXTYPE_MODEL, surface.numVertices());
}

void Renderer::renderParticles(Surface& surface)
{
    // PASS_PARTICLES makes applyMaterial, called inside renderSurface, reapply the particle pass
    // and pick the pair named by the material. Afterwards the pass goes back to overlay, where
    // renderPasses is when particle systems draw.
    m_pass = PASS_PARTICLES;
    applyPass(*m_particlePass);
    bindShaderPair(m_particlePass->shaders);
    renderSurface(surface);
    addObjects(OBJECTTYPE_PARTICLESYSTEM, 1);
    addVertices(VERTEXTYPE_PARTICLE, surface.numVertices());
    m_pass = PASS_OVERLAY;
}

void Renderer::renderOverlay(Surface& surface)
{
    try {
        // The overlay's own transform becomes the world matrix. In the overlay pass applyMaterial
        // looks up the cached pass named by the material's shader, which must exist.
        m_world = surface.getTransform();
        applyMaterial(surface.getMaterial().get());
        renderSurface(surface);
    } catch (ExceptionBase&) {
        logToChannel(LOGCHANNEL_ERROR, "Failed to render overlay " + surface.getName());
        throw;
    }
}

// --- Scenes --------------------------------------------------------------------------------------

void Renderer::render(Scene& scene)
{
    // These are saved before drawing, because shadow-map drawing changes the matrices and the
    // target, and the recovery restores them.
    const Matrix4f view = m_view;
    const Matrix4f projection = m_projection;
    RenderTarget* target = m_currentTarget;
    try {
        renderPasses(scene);
    } catch (...) {
        recoverFromFailedRender(view, projection, target);
        throw;
    }
}

void Renderer::recoverFromFailedRender(const Matrix4f& view, const Matrix4f& projection, RenderTarget* target)
{
    // One failing draw costs this scene only: overlays, text and the post-processing copy of
    // the same frame select their passes from the overlay pass and draw into the same target.
    m_pass = PASS_OVERLAY;
    m_scene = nullptr;
    m_currentLight = nullptr;
    m_drawingShadowMap = false;
    m_readingShadowMap = false;
    m_world = Matrix4f::IDENTITY;
    m_view = view;
    m_projection = projection;
    m_renderContext->setDepthClampEnabled(false);
    m_renderContext->setStencilEnabled(false);
    m_renderContext->setColorWriteMask(-1);
    m_debugLines->reset();
    // The target is restored only when one was set and it has since changed. Only windows and 2D
    // render textures are handled by restoreTarget.
    if (target && target != m_currentTarget) {
        restoreTarget(*target);
    }
}

void Renderer::restoreTarget(RenderTarget& target)
{
    if (auto* window = dynamic_cast<RenderWindowBase*>(&target)) {
        setRenderTarget(*window);
    } else if (auto* texture = dynamic_cast<RenderTexture2D*>(&target)) {
        setRenderTexture(*texture);
    }
}

void Renderer::renderPasses(Scene& scene)
{
    // The order is ambient, then each enabled light, then particles and debug lines. Technique 0
    // uses stencil shadow volumes and technique 1 a cube shadow map. Any other value draws the
    // ambient pass only and counts no lights.
    m_scene = &scene;
    m_currentLight = nullptr;
    renderAmbient();
    if (m_lightsEnabled) {
        // A copy: drawing must not be disturbed by a light list changed from inside a pass.
        const std::vector<Light*> lights = m_lights;
        for (Light* light : lights) {
            if (!light->isEnabled()) {
                continue;
            }
            m_currentLight = light;
            if (m_shadowTechnique == 0) {
                if (m_shadowsEnabled) {
                    // The light counter holds the lights already drawn since endFrame last reset
                    // it, so the stencil is cleared from the second light on, removing the
                    // previous light's counts.
                    if (getObjectCount(OBJECTTYPE_LIGHT) > 0) {
                        clearStencil();
                    }
                    renderShadowVolumes(*light);
                }
                renderLitStencil(*light);
                addObjects(OBJECTTYPE_LIGHT, 1);
            } else if (m_shadowTechnique == 1) {
                if (m_shadowsEnabled) {
                    renderShadowMap(*light);
                }
                renderInteraction(*light);
                addObjects(OBJECTTYPE_LIGHT, 1);
            }
        }
    }
    // Particles and debug lines draw in the overlay pass.
    m_pass = PASS_OVERLAY;
    renderParticleSystems();
    m_world = Matrix4f::IDENTITY;
    renderDebugLines();
    // The debug lines are emptied after each scene, so draw* calls must be repeated each frame
    // before render.
    m_debugLines->reset();
    m_scene = nullptr;
}

void Renderer::renderNodes()
{
    m_scene->renderNodes();
}

void Renderer::renderAmbient()
{
    m_pass = PASS_AMBIENT;
    // The "Ambient" pass must be cached, or the empty pointer is dereferenced. With ambient
    // disabled the scene is still drawn, but with colour writes masked off.
    applyPass(*getRenderPassManager()->getPass("Ambient"));
    if (m_scene->getWireframe()) {
        m_renderContext->setFillMode(FILLMODE_WIREFRAME);
    }
    m_renderContext->setColorWriteMask(m_ambientEnabled ? -1 : 0);
    // This binds the default material's ambient pair, so the summed ambient below is written into
    // the pair the nodes draw with.
    applyMaterial(nullptr);
    Color4 ambient(0.0f, 0.0f, 0.0f, 0.0f);
    for (Light* light : m_lights) {
        if (!light->isEnabled()) {
            continue;
        }
        // Each channel is capped at 1 as it is summed, and the clamp below also raises a negative
        // sum to 0. For example, 0.6 + 0.7 gives 1.0, and -0.2 gives 0.
        const Color4 add = light->getAmbientColor();
        ambient.r = std::min(ambient.r + add.r, 1.0f);
        ambient.g = std::min(ambient.g + add.g, 1.0f);
        ambient.b = std::min(ambient.b + add.b, 1.0f);
        ambient.a = std::min(ambient.a + add.a, 1.0f);
    }
    ambient.r = std::clamp(ambient.r, 0.0f, 1.0f);
    ambient.g = std::clamp(ambient.g, 0.0f, 1.0f);
    ambient.b = std::clamp(ambient.b, 0.0f, 1.0f);
    ambient.a = std::clamp(ambient.a, 0.0f, 1.0f);
    m_currentPair->lightAmbient.set(ambient);
    renderNodes();
}

void Renderer::renderShadowVolumes(Light& light)
{
    m_pass = PASS_SHADOW;
    // The light's volumes are brought up to date before they are drawn. The stencil pass is built
    // on first use and kept afterwards.
    light.updateShadowVolumes();
    if (m_stencilShadowPass.isNull()) {
        SharedPtr<RenderPass> pass(new RenderPass("StencilShadow"));
        pass->shaders = getShaderManager()->getShader("Shadow");
        // The volumes only count: adding their black to the frame would change no pixel and
        // cost a blend of every covered pixel, so colour writes and blending are off.
        pass->colorWriteMask = 0;
        pass->scissorEnabled = false;
        pass->depthEnabled = true;
        pass->depthWriteEnabled = false;
        pass->cullMode = CULLMODE_NONE;
        pass->blendEnabled = false;
        pass->sourceBlend = BLENDFACTOR_ONE;
        pass->destinationBlend = BLENDFACTOR_ONE;
        pass->twoSidedStencilEnabled = true;
        pass->stencilEnabled = true;
        // ALWAYS with read mask 0 and write mask 0xFF makes every fragment count. On a depth
        // failure, clockwise faces increment and anticlockwise faces decrement.
        pass->stencilFunction = COMPAREFUNCTION_ALWAYS;
        pass->stencilFail = STENCILOP_KEEP;
        pass->stencilDepthFail = STENCILOP_INCREMENT;
        pass->stencilPass = STENCILOP_KEEP;
        pass->acwStencilFail = STENCILOP_KEEP;
        pass->acwStencilDepthFail = STENCILOP_DECREMENT;
        pass->acwStencilPass = STENCILOP_KEEP;
        pass->stencilMask = 0;
        pass->stencilWriteMask = 0xFF;
        m_stencilShadowPass = pass;
    }
    applyPass(*m_stencilShadowPass);
    bindShaderPair(m_stencilShadowPass->shaders);
    m_currentPair->extrusionFactor.set(m_extrusionFactor);
    uploadLight(light);
    m_renderContext->setVertexDeclaration(*m_shadowDeclaration);
    // The extruded ends lie far beyond the far plane: clamped rather than clipped, they still
    // count where they fail the depth test.
    m_renderContext->setDepthClampEnabled(true);
    const Vector3 lightPosition = light.getWorldMatrix().getTranslation();
    float nearRadius = 0.0f;
    const Vector3 eye = eyeAndNearRadius(nearRadius);
    // This starts true to match the depth-fail ops the pass just applied, so the stencil ops
    // change only when a volume's mode differs from the previous one.
    bool countingFailures = true;
    try {
        for (ShadowVolume* volume = light.getFirstShadowVolume(); volume; volume = volume->getNextInLight()) {
            m_world = volume->getCaster()->getWorldMatrix();
            // A volume that cannot reach the near plane is counted where its sides pass the
            // depth test: no caps to fill, and nothing written behind the visible surfaces.
            // Only a volume that may hold the eye needs the caps and depth-fail counting.
            const bool mayHoldEye = ShadowVolume::mayReach(lightPosition, worldBound(volume->getCasterBound()),
                                                           eye, nearRadius);
            if (mayHoldEye != countingFailures) {
                countingFailures = mayHoldEye;
                setShadowCounting(countingFailures);
            }
            uploadMatrices();
            renderShadowVolume(*volume, countingFailures);
        }
    } catch (...) {
        m_renderContext->setDepthClampEnabled(false);
        throw;
    }
    m_renderContext->setDepthClampEnabled(false);
}

void Renderer::setShadowCounting(bool depthFail)
{
    // Both ways give a volume the same sign, so that volumes counted either way never cancel.
    const RenderPass& pass = *m_stencilShadowPass;
    // In depth-pass counting the depth-fail ops move to the pass slot and swap faces: a passing
    // clockwise face decrements and a passing anticlockwise face increments.
    if (depthFail) {
        m_renderContext->setStencilOps(pass.stencilFail, pass.stencilDepthFail, pass.stencilPass);
        m_renderContext->setAcwStencilOps(pass.acwStencilFail, pass.acwStencilDepthFail, pass.acwStencilPass);
    } else {
        m_renderContext->setStencilOps(STENCILOP_KEEP, STENCILOP_KEEP, pass.acwStencilDepthFail);
        m_renderContext->setAcwStencilOps(STENCILOP_KEEP, STENCILOP_KEEP, pass.stencilDepthFail);
    }
}

Vector3 Renderer::eyeAndNearRadius(float& nearRadius) const
{
    // The eye and the near plane's corners from the matrices the volumes are drawn with. Both
    // depth conventions' near planes are taken: the farther corners bound the nearer ones.
    const Matrix4f toWorld = (m_projection * m_view).inverse();
    // The eye is the translation of the inverse view matrix.
    const Vector3 eye = m_view.inverse().getTranslation();
    nearRadius = 0.0f;
    for (float z : {-1.0f, 0.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            for (float x : {-1.0f, 1.0f}) {
                const Vector4 corner = toWorld.transform(Vector4(x, y, z, 1.0f));
                // A corner with a zero or NaN w makes the radius infinite. Every later corner
                // keeps it infinite, because the max of infinity and any distance is infinity.
                if (!(std::fabs(corner.w) > 0.0f)) {
                    nearRadius = std::numeric_limits<float>::infinity();
                    continue;
                }
                const Vector3 point(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
                const float distance = (point - eye).length();
                nearRadius = std::isfinite(distance) ? std::max(nearRadius, distance)
                                                     : std::numeric_limits<float>::infinity();
            }
        }
    }
    return eye;
}

BoundSphere Renderer::worldBound(const BoundSphere& objectBound) const
{
    // Example: a rotation with uniform scale 2 has orthogonal rows of length 2, so the row bound
    // is 4 and the sum of squares is 12. The stretch is sqrt(4) = 2, and the radius doubles.
    const Vector4 center = m_world.transform(Vector4(objectBound.getCenter(), 1.0f));
    // The largest stretch of the world matrix, bounded by the largest row sum of the products
    // of its rows (exact for rotations with scales) and by the sum of its squared elements.
    const Matrix3f linear(m_world);
    float rowBound = 0.0f;
    float squares = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) {
            sum += std::fabs(linear[i].dot(linear[j]));
        }
        rowBound = std::max(rowBound, sum);
        squares += linear[i].lengthSquared();
    }
    const float stretch = std::sqrt(std::min(rowBound, squares));
    return BoundSphere(Vector3(center.x, center.y, center.z), objectBound.getRadius() * stretch);
}

void Renderer::renderShadowVolume(ShadowVolume& volume, bool withCaps)
{
    // A volume without sides draws nothing but is still counted. Caps are drawn only when
    // depth-fail counting is in use.
    if (SubSurface* sides = volume.getSides()) {
        try {
            renderShadowGeometry(*sides);
            if (SubSurface* caps = withCaps ? volume.getCaps() : nullptr) {
                renderShadowGeometry(*caps);
            }
        } catch (ExceptionBase&) {
            logToChannel(LOGCHANNEL_ERROR, "Failed to render shadow volume sides");
            throw;
        }
    }
    addObjects(OBJECTTYPE_SHADOWVOLUME, 1);
}

void Renderer::renderShadowGeometry(SubSurface& sides)
{
    // An empty index list is skipped before it is marked dynamic or counted.
    if (!sides.hasIndices() || sides.indices().size() == 0) {
        return;
    }
    try {
        sides.indices().setDynamic(true);
        // Dynamic indices live in a pool that text, GUI and debug lines refill: a volume kept
        // from an earlier frame is uploaded again so that it never draws someone else's indices.
        sides.setUploaded(false);
        uploadMatrices();
        renderSubSurface(sides);
        addPolygons(POLYGONTYPE_SHADOWVOLUME, sides.numPrimitives());
        addVertices(VERTEXTYPE_SHADOWVOLUME, sides.numVertices());
    } catch (ExceptionBase&) {
        logToChannel(LOGCHANNEL_ERROR, "Failed to render shadow volume");
        throw;
    }
}

void Renderer::renderLitStencil(Light& light)
{
    m_pass = PASS_LIT;
    applyPass(*m_stencilLightPass);
    applyMaterial(nullptr);
    uploadLight(light);
    renderNodes();
    // The stencil test is switched off after the light, so later stages do not test against the
    // volume counts.
    m_renderContext->setStencilEnabled(false);
}

void Renderer::renderShadowMap(Light& light)
{
    if (m_shadowBuffer.isNull()) {
        // The cube buffer is created on first use and reused for every light after that.
        createShadowBuffer();
    }
    RenderTextureCube& buffer = *m_shadowBuffer;
    // The scene may be drawn into a render texture (post-processing, the editor's view): that
    // target, not the window, is made current again afterwards.
    RenderTarget* target = m_currentTarget;
    const Matrix4f view = m_view;
    const Matrix4f projection = m_projection;
    m_pass = PASS_SHADOW;
    m_drawingShadowMap = true;
    m_renderContext->setVertexDeclaration(*m_shadowDeclaration);
    bindShaderPair(m_shadowBufferPair);
    uploadLight(light);
    // Each face draws into a buffer of this width, which the shadow-buffer pair receives as its
    // scale.
    m_currentPair->shadowMapScale.set(1.0f / static_cast<float>(buffer.getWidth()));
    m_renderContext->setColorWriteMask(-1);
    m_renderContext->setDepthEnabled(true);
    m_renderContext->setDepthWriteEnabled(true);
    m_renderContext->setCullMode(CULLMODE_CW);
    m_renderContext->setBlendEnabled(false);
    m_renderContext->setStencilEnabled(false);
    // Each face looks from the light along its axis, with the up vector that lays the face out
    // as a cube map is sampled (faces 0..5: -X, +X, -Y, +Y, -Z, +Z). The view is the inverse of
    // that frame, so the light's own position becomes the origin.
    const Vector3 forwards[6] = { Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(0, -1, 0),
                                  Vector3(0, 1, 0),  Vector3(0, 0, -1), Vector3(0, 0, 1) };
    const Vector3 ups[6] = { Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(0, 0, 1),
                             Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(0, 1, 0) };
    const Vector3 from = light.getWorldMatrix().getTranslation();
    // A 90-degree field both ways makes the six faces cover every direction. Geometry nearer than
    // 1 or farther than 5000 is clipped and casts no shadow into the map.
    const float quarterTurn = 3.14159265358979f * 0.5f;
    for (int face = 0; face < 6; ++face) {
        setRenderTextureFace(buffer, face);
        // Cleared to the largest distance: where nothing was drawn, nothing shadows.
        buffer.getActiveViewport()->setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        clearViewport();
        // For face 0, up (0,1,0) crossed with forward (-1,0,0) gives right = (0,0,1).
        const Vector3 right = ups[face].cross(forwards[face]);
        const Matrix4f frame(Vector4(right, 0.0f), Vector4(ups[face], 0.0f), Vector4(forwards[face], 0.0f),
                             Vector4(from, 1.0f));
        m_view = frame.inverse();
        m_projection.setPerspective(quarterTurn, quarterTurn, 1.0f, 5000.0f);
        uploadMatrices();
        renderNodes();
    }
    m_drawingShadowMap = false;
    // The eye's matrices, whether a camera or the caller set them.
    m_view = view;
    m_projection = projection;
    // With a camera, its current matrices replace the saved ones. Without one, the saved matrices
    // stand.
    setCamera(m_camera);
    uploadMatrices();
    if (target) {
        restoreTarget(*target);
    } else if (RenderWindowBase* window = getRenderWindow()) {
        setRenderTarget(*window);
    }
}

void Renderer::renderInteraction(Light& light)
{
    m_pass = PASS_LIT;
    // The shadow map is read only when shadows are on; otherwise bindShadowMap gives the pairs a
    // zero scale. The flag is cleared afterwards, so later passes do not read the map.
    m_readingShadowMap = m_shadowsEnabled;
    applyPass(*getRenderPassManager()->getPass("Interaction"));
    if (m_scene->getWireframe()) {
        m_renderContext->setFillMode(FILLMODE_WIREFRAME);
    }
    applyMaterial(nullptr);
    uploadLight(light);
    renderNodes();
    m_readingShadowMap = false;
}

void Renderer::renderParticleSystems()
{
    m_scene->getParticleSystemManager()->render();
}

void Renderer::createShadowBuffer()
{
    logMessage("Creating shadow buffer");
    // The texture manager refuses a second texture of the name: the buffer made first stays.
    if (m_shadowBuffer.isValid()) {
        return;
    }
    m_shadowBuffer = getTextureManager()->createRenderTextureCube("ShadowBuffer", 1024, true);
}

// --- Debug lines ----------------------------------------------------------------------------------

void Renderer::addDebugBox(const Color4& color, const Vector3 (&corners)[8])
{
    Surface& lines = *m_debugLines;
    // New indices start at the current vertex count, so they point at the vertices appended below.
    // For example, after one line (two vertices), a box's corners become vertices 2 to 9.
    const int base = lines.numVertices();
    static const int EDGES[24] = { 0, 1, 2, 3, 4, 5, 6, 7, 0, 4, 1, 5, 2, 6, 3, 7, 0, 2, 4, 6, 5, 7, 1, 3 };
    for (int index : EDGES) {
        lines.indices().push_back(base + index);
    }
    const GColor4<unsigned char> packed = toByteColor(color);
    for (const Vector3& corner : corners) {
        lines.vertices().push_back(corner);
        lines.colors().add(packed);
    }
    lines.setNumVertices(base + 8);
    static_cast<LineList&>(lines).setNumLines(static_cast<LineList&>(lines).numLines() + 12);
    lines.setUploaded(false);
}

void Renderer::drawOrientedBox(const Color4& color, const OrientedBox& box)
{
    Vector3 corners[8];
    const Vector3& size = box.getSize();
    for (int i = 0; i < 8; ++i) {
        // Bit 4 of i picks +x, bit 2 +y and bit 1 +z, with offsets of plus or minus size on each
        // axis. Each pair in EDGES differs in exactly one of these bits.
        const Vector3 offset((i & 4) ? size.x : -size.x, (i & 2) ? size.y : -size.y, (i & 1) ? size.z : -size.z);
        corners[i] = box.getPosition() + box.getOrientation() * offset;
    }
    addDebugBox(color, corners);
}

void Renderer::drawBox(const Color4& color, const BoundBox& box)
{
    Vector3 corners[8];
    box.getCorners(corners);
    addDebugBox(color, corners);
}

void Renderer::drawSphere(const Color4& color, const BoundSphere& sphere)
{
    Surface& lines = *m_debugLines;
    const int base = lines.numVertices();
    const float pi = 3.14159265358979f;
    const float radius = sphere.getRadius();
    const GColor4<unsigned char> packed = toByteColor(color);
    for (int r = 0; r < 10; ++r) {
        // There are ten rings, from a = 0 to pi in steps of pi/9, with ten points each from t = 0
        // to 2pi. Since l = 0 and l = 9 fall on the same point, each ring is closed.
        const float a = static_cast<float>(r) * pi / 9.0f;
        for (int l = 0; l < 10; ++l) {
            const float t = static_cast<float>(l) * 2.0f * pi / 9.0f;
            lines.vertices().push_back(sphere.getCenter() + Vector3(std::cos(t) * radius * std::sin(a),
                                                                    radius * std::cos(a),
                                                                    std::sin(t) * radius * std::sin(a)));
            lines.colors().add(packed);
        }
    }
    // Ring r is linked to ring r + 1 at each of its ten points (90 lines), and the next loop links
    // neighbours within each ring (90 lines). That makes 180 lines over 100 vertices.
    for (int r = 0; r < 9; ++r) {
        for (int l = 0; l < 10; ++l) {
            lines.indices().push_back(base + 10 * r + l);
            lines.indices().push_back(base + 10 * r + l + 10);
        }
    }
    for (int r = 0; r < 10; ++r) {
        for (int l = 0; l < 9; ++l) {
            lines.indices().push_back(base + 10 * r + l);
            lines.indices().push_back(base + 10 * r + l + 1);
        }
    }
    lines.setNumVertices(base + 100);
    static_cast<LineList&>(lines).setNumLines(static_cast<LineList&>(lines).numLines() + 180);
    lines.setUploaded(false);
}

void Renderer::drawLine(const Color4& color, const Vector3& from, const Vector3& to)
{
    Surface& lines = *m_debugLines;
    const int base = lines.numVertices();
    lines.indices().push_back(base);
    lines.indices().push_back(base + 1);
    lines.vertices().push_back(from);
    lines.vertices().push_back(to);
    const GColor4<unsigned char> packed = toByteColor(color);
    lines.colors().add(packed);
    lines.colors().add(packed);
    lines.setNumVertices(base + 2);
    static_cast<LineList&>(lines).setNumLines(static_cast<LineList&>(lines).numLines() + 1);
    lines.setUploaded(false);
}

void Renderer::renderDebugLines()
{
    renderOverlay(*m_debugLines);
    // Lines and vertices are counted only after the overlay draw succeeds.
    addLines(m_debugLines->numPrimitives());
    addVertices(VERTEXTYPE_DEBUGLINE, m_debugLines->numVertices());
}

// --- Targets and frames ---------------------------------------------------------------------------

void Renderer::makeCurrent(RenderTarget& target)
{
    target.update(timerTime());
    // The current target is what clearViewport clears and what shadow-map drawing and failure
    // recovery restore.
    m_currentTarget = &target;
}

void Renderer::setRenderTarget(RenderWindowBase& window)
{
    makeCurrent(window);
    m_renderContext->setRenderTarget(window);
    m_renderContext->setViewport(*window.getActiveViewport());
}

void Renderer::setRenderTexture(RenderTexture2D& texture)
{
    makeCurrent(texture);
    // A texture without a colour surface has its device resources created the first time it
    // becomes the target.
    if (!texture.getColorSurface()) {
        texture.createResources();
    }
    m_renderContext->setRenderTarget(texture);
    m_renderContext->setViewport(*texture.getActiveViewport());
}

void Renderer::setRenderTextureFace(RenderTextureCube& texture, int face)
{
    makeCurrent(texture);
    m_renderContext->setRenderTarget(texture, face);
    m_renderContext->setViewport(*texture.getActiveViewport());
}

void Renderer::clearViewport()
{
    Viewport* viewport = m_currentTarget->getActiveViewport();
    m_renderContext->setClearColor(viewport->getClearColor());
    m_renderContext->setClearDepth(viewport->getClearDepth());
    // The stencil is cleared to 0, the reference value the stencil-lit pass compares against.
    m_renderContext->setClearStencil(0);
    m_renderContext->clear(viewport->getClearColorBuffer(), viewport->getClearDepthBuffer(), 0,
                           viewport->getClearStencilBuffer());
}

void Renderer::clearStencil()
{
    // Only the stencil buffer is cleared; colour and depth keep the ambient result.
    m_renderContext->clear(false, false, 0, true);
}

void Renderer::endFrame()
{
    const float now = timerTime();
    if (m_currentTarget) {
        // The frame time is the timer difference since the previous endFrame. For example, 0.016
        // seconds gives 62.5 fps.
        m_currentTarget->update(now - m_lastTime);
    }
    m_lastTime = now;

    TextWriter& text = *m_textWriter;
    if (m_showFps) {
        text.setPosition(10.0f, 10.0f);
        text.setScale(2.0f);
        text.setFiltered(false);
        text.setColor(0.0f, 0.0f, 1.0f);
        const float fps = m_currentTarget ? m_currentTarget->getAverageFps() : 0.0f;
        // Adding 0.5 before truncating rounds the average, so 59.6 shows as 60.
        text.write("fps:" + std::to_string(static_cast<int>(fps + 0.5f)));
    }
    if (m_showStatistics) {
        text.setScale(1.0f);
        const std::string lines[] = {
            "Available texture memory: " + std::to_string(m_renderContext->getAvailableTextureMemory()),
            "Number of models: " + std::to_string(getObjectCount(OBJECTTYPE_MODEL)),
            "Number of lights: " + std::to_string(getObjectCount(OBJECTTYPE_LIGHT)),
            "Number of particle systems: " + std::to_string(getObjectCount(OBJECTTYPE_PARTICLESYSTEM)),
            "Number of vertices: " + std::to_string(getVertexCount(VERTEXTYPE_TOTAL)),
            "Number of particle vertices: " + std::to_string(getVertexCount(VERTEXTYPE_PARTICLE)),
            "Number of model polygons: " + std::to_string(getPolygonCount(POLYGONTYPE_MODEL)),
            "Total number of polygons: " + std::to_string(getPolygonCount(POLYGONTYPE_TOTAL)),
            "Number of lines: " + std::to_string(getNumLines()),
            "Number of points: " + std::to_string(getNumPoints()),
            std::string("Ambient enabled: ") + boolText(m_ambientEnabled),
            std::string("Lights enabled: ") + boolText(m_lightsEnabled),
            std::string("Shadows enabled: ") + boolText(m_shadowsEnabled),
            std::string("Shadow geometry enabled: ") + boolText(m_shadowGeometryEnabled),
        };
        // The statistics start below the fps line and are spaced 15 pixels apart, so the
        // fourteenth line sits at y = 225.
        float y = 30.0f;
        for (const std::string& line : lines) {
            text.writeAt(10.0f, y, line);
            y += 15.0f;
        }
    }
    text.flush();

    // The counters are cleared only after the text above has shown them. The new scene begun here
    // is closed by the next endFrame or by the destructor.
    m_renderContext->endScene();
    m_renderContext->present();
    resetCounters();
    m_renderContext->beginScene();
}

}  // namespace Zelk3D
