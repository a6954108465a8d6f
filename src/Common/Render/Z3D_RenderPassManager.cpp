// RenderPassManager: the pass cache and the default passes the renderer, text, console, GUI and
// filters draw with.
#include "Common/Render/Z3D_RenderPassManager.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Platform/FilePath.h"

#include <fstream>

namespace Zelk3D {

namespace {

// Fetches a shader pair by name, guarding the shader-manager lookup with enforce.
SharedPtr<ShaderPair> shaderPair(const std::string& name)
{
    return enforce(getShaderManager(), "No shader manager", __LINE__)->getShader(name);
}

// Sets the blend switch and both factors together, so a clone never keeps a stale factor from its
// source.
void setBlend(RenderPass& pass, bool enabled, BlendFactor source, BlendFactor destination)
{
    pass.blendEnabled = enabled;
    pass.sourceBlend = source;
    pass.destinationBlend = destination;
}

}  // namespace

RenderPassManager::RenderPassManager() {}

// The cache is emptied first. Passes also held in the named members stay alive until their own
// reset below.
RenderPassManager::~RenderPassManager()
{
    m_cache.clear();
    m_stencilShadowZFail.reset();
    m_stencilShadowZPass.reset();
    m_interactionPass.reset();
    m_ambientPass.reset();
    m_overlayPass.reset();
    m_debugPass.reset();
}

// Builds a fresh pass with default state. It is not cached until addPass is called.
SharedPtr<RenderPass> RenderPassManager::createPass(const std::string& name)
{
    logMessage("RenderPassManager is creating render pass: " + name);
    return SharedPtr<RenderPass>(new RenderPass(name));
}

// Copies every field, sharing the shader pair, then renames the copy. The copy takes the source's
// state as it stands at this moment.
SharedPtr<RenderPass> RenderPassManager::clonePass(const SharedPtr<RenderPass>& source, const std::string& name)
{
    SharedPtr<RenderPass> pass(new RenderPass(*source));
    pass->setName(name);
    return pass;
}

// Keyed by the name at the time of adding. A pass already cached under that name is replaced, and
// renaming a pass later does not move its entry.
void RenderPassManager::addPass(SharedPtr<RenderPass> pass)
{
    logMessage("Adding pass " + pass->getName() + " to the render pass cache");
    m_cache[pass->getName()] = pass;
}

// Erases by name, so it removes whichever pass is cached under that name, even if it is a
// different object from the argument.
void RenderPassManager::removePass(SharedPtr<RenderPass> pass)
{
    logMessage("Removing pass " + pass->getName() + " from the render pass cache");
    m_cache.erase(pass->getName());
}

void RenderPassManager::clear()
{
    logMessage("Clearing the render pass cache");
    m_cache.clear();
}

// A miss returns an empty pointer rather than throwing.
SharedPtr<RenderPass> RenderPassManager::getPass(const std::string& name) const
{
    const auto found = m_cache.find(name);
    return found == m_cache.end() ? SharedPtr<RenderPass>() : found->second;
}

// The returned pass is not cached. deserialize reads no name, so the pass keeps the one given to
// createPass.
SharedPtr<RenderPass> RenderPassManager::loadPass(const std::string& fileName)
{
    SharedPtr<RenderPass> pass = createPass("");
    logMessage("Opening render pass file: " + fileName);
    std::ifstream stream = Platform::openInput(fileName, std::ios::in | std::ios::binary);
    Deserializer deserializer(stream);
    deserializer.read("Pass", *pass);
    return pass;
}

// The order of steps matters because clonePass copies state at the moment of cloning. Each clone
// of Overlay, for example, inherits its disabled depth and additive blend. Calling this again
// replaces every cached entry with new objects.
void RenderPassManager::createDefaultPasses()
{
    logMessage("Creating default render passes");

    SharedPtr<RenderPass> ambient = createPass("Ambient");
    ambient->cullMode = CULLMODE_CW;
    ambient->shaders = enforce(getShaderManager(), "No shader manager", __LINE__)->getAmbientShader();
    m_ambientPass = ambient;
    addPass(ambient);

    // Additive ONE/ONE blending with depth writes off. The stencil test passes only where the
    // stencil value equals the reference 0. No shader pair is assigned.
    SharedPtr<RenderPass> interaction = createPass("Interaction");
    interaction->cullMode = CULLMODE_CW;
    interaction->depthWriteEnabled = false;
    setBlend(*interaction, true, BLENDFACTOR_ONE, BLENDFACTOR_ONE);
    interaction->stencilEnabled = true;
    interaction->stencilFunction = COMPAREFUNCTION_EQUAL;
    interaction->stencilReference = 0;
    interaction->diffuse = Color4(1, 1, 1, 1);
    m_interactionPass = interaction;
    addPass(interaction);

    // With culling off, both faces are drawn in one pass. Two-sided stencil increments on a
    // stencil pass for one winding and decrements for the acw winding, with the scissor test on.
    SharedPtr<RenderPass> zPass = createPass("StencilShadowZPass");
    zPass->cullMode = CULLMODE_NONE;
    zPass->depthWriteEnabled = false;
    setBlend(*zPass, true, BLENDFACTOR_ONE, BLENDFACTOR_ONE);
    zPass->twoSidedStencilEnabled = true;
    zPass->stencilPass = STENCILOP_INCREMENT;
    zPass->acwStencilPass = STENCILOP_DECREMENT;
    zPass->stencilEnabled = true;
    zPass->scissorEnabled = true;
    m_stencilShadowZPass = zPass;
    addPass(zPass);

    SharedPtr<RenderPass> zFail = createPass("StencilShadowZFail");
    zFail->cullMode = CULLMODE_NONE;
    zFail->depthWriteEnabled = false;
    setBlend(*zFail, true, BLENDFACTOR_ONE, BLENDFACTOR_ONE);
    zFail->twoSidedStencilEnabled = true;
    // Depth-fail counting: the stencil-fail operations would never run under the always-passing
    // stencil test that the volumes are drawn with.
    zFail->stencilDepthFail = STENCILOP_INCREMENT;
    zFail->acwStencilDepthFail = STENCILOP_DECREMENT;
    zFail->scissorEnabled = true;
    m_stencilShadowZFail = zFail;
    addPass(zFail);

    SharedPtr<RenderPass> debug = createPass("Debug");
    debug->cullMode = CULLMODE_NONE;
    debug->shaders = shaderPair("Debug");
    m_debugPass = debug;
    addPass(debug);

    // Standard source-alpha blending. No member keeps this pass, so it is reachable only through
    // getPass.
    SharedPtr<RenderPass> userInterface = createPass("UserInterface");
    userInterface->cullMode = CULLMODE_NONE;
    setBlend(*userInterface, true, BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
    userInterface->alphaFunction = COMPAREFUNCTION_GREATER;
    addPass(userInterface);

    // The base for most of the passes below: no culling, depth test and writes off, additive
    // blending and the "Overlay" pair.
    SharedPtr<RenderPass> overlay = createPass("Overlay");
    overlay->cullMode = CULLMODE_NONE;
    overlay->depthEnabled = false;
    overlay->depthWriteEnabled = false;
    setBlend(*overlay, true, BLENDFACTOR_ONE, BLENDFACTOR_ONE);
    overlay->shaders = shaderPair("Overlay");
    m_overlayPass = overlay;
    addPass(overlay);

    SharedPtr<RenderPass> mulOverlay = clonePass(overlay, "MulOverlay");
    setBlend(*mulOverlay, true, BLENDFACTOR_INV_SRC_COLOR, BLENDFACTOR_SRC_COLOR);
    addPass(mulOverlay);

    SharedPtr<RenderPass> borderOverlay = clonePass(overlay, "BorderOverlay");
    setBlend(*borderOverlay, true, BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
    borderOverlay->shaders = shaderPair("BorderOverlay");
    addPass(borderOverlay);

    // Identical to Overlay apart from its name, and it shares the same shader pair.
    SharedPtr<RenderPass> transOverlay = clonePass(overlay, "TransOverlay");
    addPass(transOverlay);

    SharedPtr<RenderPass> alphaOverlay = clonePass(transOverlay, "AlphaOverlay");
    setBlend(*alphaOverlay, true, BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
    addPass(alphaOverlay);

    // Filters that replace what is under them.
    SharedPtr<RenderPass> copy;
    // Each filter gets the shader pair with its own name. RadialBlur alone keeps Overlay's ONE/ONE
    // blending. The Copy pass is captured for Add, so "Copy" must stay in this list.
    for (const char* name : {"Blur", "Subtract", "Mosaic1", "Mosaic", "RadialBlur", "Copy", "Scanline"}) {
        SharedPtr<RenderPass> filter = clonePass(overlay, name);
        if (filter->getName() != "RadialBlur") {
            filter->blendEnabled = false;
        }
        filter->shaders = shaderPair(name);
        addPass(filter);
        if (filter->getName() == "Copy") {
            copy = filter;
        }
    }

    // Add copies the Copy pass, including its "Copy" pair, but re-enables additive blending so the
    // filter's output is summed onto the target.
    SharedPtr<RenderPass> add = clonePass(copy, "Add");
    setBlend(*add, true, BLENDFACTOR_ONE, BLENDFACTOR_ONE);
    add->shaders = shaderPair("Copy");
    addPass(add);

    // Restores depth testing and writes and replaces blending with an alpha test against reference
    // 1.0.
    SharedPtr<RenderPass> interfacePass = clonePass(overlay, "Interface");
    interfacePass->depthEnabled = true;
    interfacePass->depthWriteEnabled = true;
    interfacePass->blendEnabled = false;
    interfacePass->alphaTestEnabled = true;
    interfacePass->alphaFunction = COMPAREFUNCTION_LESS;
    interfacePass->alphaReference = 1.0f;
    interfacePass->shaders = shaderPair("Interface");
    addPass(interfacePass);

    // Color and TColor inherit Interface's depth settings and disabled blending, but drop the
    // alpha test and add scissoring.
    for (const char* name : {"Color", "TColor"}) {
        SharedPtr<RenderPass> color = clonePass(interfacePass, name);
        color->alphaTestEnabled = false;
        color->scissorEnabled = true;
        color->shaders = shaderPair(name);
        addPass(color);
    }

    // The alpha test with GREATER against reference 0.0 is combined with source-alpha blending,
    // scissoring and the "Interface" pair.
    SharedPtr<RenderPass> font = clonePass(overlay, "Font");
    font->depthEnabled = true;
    font->depthWriteEnabled = true;
    setBlend(*font, true, BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
    font->alphaTestEnabled = true;
    font->alphaFunction = COMPAREFUNCTION_GREATER;
    font->alphaReference = 0.0f;
    font->scissorEnabled = true;
    font->shaders = shaderPair("Interface");
    addPass(font);

    // Console and Wire are built directly rather than through createPass, so no creation message
    // is logged. They start from the constructor's defaults instead of Overlay's, including ACW
    // culling and depth testing.
    SharedPtr<RenderPass> console(new RenderPass("Console"));
    setBlend(*console, true, BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
    console->shaders = shaderPair("Console");
    addPass(console);

    // Wireframe fill takes the pair named "Ambient" from shaderPair, while the Ambient pass uses
    // getAmbientShader.
    SharedPtr<RenderPass> wire(new RenderPass("Wire"));
    wire->fillMode = FILLMODE_WIREFRAME;
    wire->cullMode = CULLMODE_NONE;
    wire->depthWriteEnabled = false;
    wire->shaders = shaderPair("Ambient");
    addPass(wire);
}

}  // namespace Zelk3D
