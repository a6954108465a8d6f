// The render context's shaders and vertex declarations: compiling a shader file into code and
// constants, the device shaders made from that code, and device vertex declarations.
#include "DX9/Z3D_RenderContextDX9.h"

#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_VertexDecl.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/ShaderCompiler.h"

#include <cassert>
#include <vector>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// The engine's type of a constant, or false for kinds the engine does not bind.
bool constantVarType(const ConstantDesc& desc, VarType& type)
{
    // Maps a reflected constant's class, element type and size to an engine VarType; true means
    // the shader declares the constant at its register, and false means it is skipped. type is
    // written only on the true paths.
    switch (desc.constantClass) {
    case ConstantClass::Scalar:
        if (desc.type == ConstantType::Bool) { type = VARTYPE_BOOL; return true; }
        if (desc.type == ConstantType::Int) { type = VARTYPE_INT; return true; }
        if (desc.type == ConstantType::Float) {
            // For scalar floats, elements is the array length: a float[3] is bound as a Vector3
            // and a float[4] as a Vector4, while other lengths assert in debug builds and fall
            // through to false.
            if (desc.elements == 1) { type = VARTYPE_FLOAT; return true; }
            if (desc.elements == 3) { type = VARTYPE_VECTOR3; return true; }
            if (desc.elements == 4) { type = VARTYPE_VECTOR4; return true; }
            assert(!"float array of an unsupported length");
        }
        return false;
    case ConstantClass::Vector:
        // Bool and int vectors are accepted only with one element; any other count asserts and
        // then returns false.
        if (desc.type == ConstantType::Bool) {
            assert(desc.elements == 1);
            if (desc.elements == 1) { type = VARTYPE_BOOL; return true; }
        } else if (desc.type == ConstantType::Int) {
            assert(desc.elements == 1);
            if (desc.elements == 1) { type = VARTYPE_INT; return true; }
        } else if (desc.type == ConstantType::Float) {
            // Float vectors go by their column count, so a float2 becomes a Vector2; any wider one
            // asserts and falls out of the switch to return false.
            switch (desc.columns) {
            case 1: type = VARTYPE_FLOAT; return true;
            case 2: type = VARTYPE_VECTOR2; return true;
            case 3: type = VARTYPE_VECTOR3; return true;
            case 4: type = VARTYPE_VECTOR4; return true;
            default: assert(!"float vector of an unsupported width");
            }
        }
        return false;
    // Only 4x4 float matrices of the column class are bound; other shapes assert, and matrices of
    // any other class reach the default and give false.
    case ConstantClass::MatrixColumns:
        if (desc.type == ConstantType::Float) {
            assert(desc.rows == 4 && desc.columns == 4);
            if (desc.rows == 4 && desc.columns == 4) { type = VARTYPE_MATRIX4; return true; }
        }
        return false;
    // All four sampler kinds are declared as textures at their register index; every other object
    // type is not declared.
    case ConstantClass::Object:
        switch (desc.type) {
        case ConstantType::Sampler1D:
        case ConstantType::Sampler2D:
        case ConstantType::Sampler3D:
        case ConstantType::SamplerCube: type = VARTYPE_TEXTURE; return true;
        default: return false;
        }
    default:
        return false;
    }
}

// Device declaration type of an engine component type; any code beyond the five handled ones
// enforces "Unsupported feature", and Unused is returned only if that enforcement lets execution
// go on.
DeclType declarationType(std::int32_t componentType)
{
    switch (componentType) {
    case COMPONENTTYPE_COLOR: return DeclType::Color;
    case COMPONENTTYPE_FLOAT1: return DeclType::Float1;
    case COMPONENTTYPE_FLOAT2: return DeclType::Float2;
    case COMPONENTTYPE_FLOAT3: return DeclType::Float3;
    case COMPONENTTYPE_FLOAT4: return DeclType::Float4;
    }
    Z3D_ENFORCE(false, "Unsupported feature");
    return DeclType::Unused;
}

DeclUsage declarationUsage(std::int32_t usage)
{
    // Codes from position to binormal are cast straight across, which relies on them having the
    // same numeric values as the device usages; the four usages after that are mapped one by one.
    if (usage >= VERTEXUSAGE_POSITION && usage <= VERTEXUSAGE_BINORMAL) {
        return static_cast<DeclUsage>(usage);
    }
    switch (usage) {
    case VERTEXUSAGE_COLOR: return DeclUsage::Color;
    case VERTEXUSAGE_FOG: return DeclUsage::Fog;
    case VERTEXUSAGE_DEPTH: return DeclUsage::Depth;
    case VERTEXUSAGE_SAMPLE: return DeclUsage::Sample;
    }
    Z3D_ENFORCE(false, "Unsupported feature");
    return DeclUsage::Position;
}

}  // namespace

// --- Compilation -------------------------------------------------------------------------------

void RenderContext::compileShader(ShaderBase& shader)
{
    // Macros are copied from the shader's map in its iteration order, and that same order goes
    // into the cache key below, so the same macros in the same order give the same key.
    Z3D_ENFORCE(shader.isHLSL(), "Shader must be written in HLSL");
    std::vector<ShaderMacro> macros;
    for (const auto& [name, definition] : shader.getMacros()) {
        macros.push_back({name, definition});
    }
    // Vertex shaders compile against vs_1_0 and every other shader against ps_2_0, each with the
    // entry point main.
    const char* profile = shader.isVertexShader() ? "vs_1_0" : "ps_2_0";
    std::string errors;
    std::string source;
    // A failed read is not reported here: hr carries it past the cache lookup to the throw below,
    // with any text in errors logged first.
    HRESULT hr = readShaderSource(shader.getSourceFile(), source, &errors);
    // Pairs share shaders and materials share macro sets: the same text with the same macros
    // compiles to the same code, so it is compiled once per context.
    std::string key = profile;
    // The null separators keep the profile, the source and each macro as separate fields of the
    // key, so texts that differ only in where one field ends and the next begins do not share an
    // entry.
    key += '\0';
    key += source;
    for (const ShaderMacro& macro : macros) {
        key += '\0';
        key += macro.name;
        key += '=';
        key += macro.definition;
    }
    // On a hit the compiler is skipped and the stored code and constant table are reused.
    auto cached = m_compiledSources.find(key);
    if (succeeded(hr) && cached == m_compiledSources.end()) {
        CompiledShader* code = nullptr;
        ConstantTable* constantTable = nullptr;
        hr = compileShaderFromSource(source, shader.getSourceFile(), macros, "main", profile, &code, &errors,
                                     &constantTable);
        // Only a successful compile enters the cache; after a failure cached can still be end(),
        // but failed(hr) below throws before it is dereferenced.
        if (succeeded(hr)) {
            m_compiledCode.push_back(code);
            cached = m_compiledSources.emplace(std::move(key), Compiled{code, constantTable}).first;
        }
    }
    if (failed(hr)) {
        logToChannel(LOGCHANNEL_DX9, "Compile errors:");
        if (!errors.empty()) {
            logToChannel(LOGCHANNEL_DX9, errors);
        }
        Z3D_THROW(GeneralException, "Shader compile error");
    }
    // Every shader compiled under the same key gets this same code pointer, and
    // isDeviceShaderCurrent compares exactly that pointer.
    CompiledShader* code = cached->second.code;
    const ConstantTable* constantTable = cached->second.constants;

    // Walks every constant the compiler reported, in table order.
    for (std::uint32_t constant = 0; constant < constantTable->constantCount(); ++constant) {
        ConstantDesc constantDesc;
        // constants is in and out: one description is asked for, and a count of zero coming back
        // means nothing was described, so the constant is skipped.
        std::uint32_t constants = 1;
        Z3D_ENFORCE_DEVICE(constantTable->getConstantDesc(constant, constantDesc, constants),
                           "constantTable->GetConstantDesc(constant, &constantDesc, &constants)",
                           "Unable to get shader constant description");
        if (constants == 0) continue;
        VarType type;
        // Constants that constantVarType rejects are never declared, so the engine has no name or
        // register for them.
        if (constantVarType(constantDesc, type)) {
            shader.declareConstant(constantDesc.name, type, static_cast<int>(constantDesc.registerIndex));
        }
    }
    // createVertexShader and createFragmentShader enforce that this bytecode is in place, so
    // compilation must come before either.
    shader.setBytecode(code->bufferPointer());
}

// The success line is logged only when compileShader returns without throwing.
void RenderContext::compileVertexShader(VertexShader& shader)
{
    logToChannel(LOGCHANNEL_DX9, "Compiling vertex shader: " + shader.getName());
    compileShader(shader);
    logToChannel(LOGCHANNEL_DX9, "Vertex shader compilation successful");
}

void RenderContext::compileFragmentShader(FragmentShader& shader)
{
    logToChannel(LOGCHANNEL_DX9, "Compiling fragment shader: " + shader.getName());
    compileShader(shader);
    logToChannel(LOGCHANNEL_DX9, "Fragment shader compilation successful");
}

// --- Device shaders ----------------------------------------------------------------------------

void RenderContext::createVertexShader(VertexShader& shader)
{
    // An uploaded shader is kept as it is; setVertexShader destroys it first when its bytecode has
    // changed.
    if (shader.isUploaded()) return;
    logToChannel(LOGCHANNEL_DX9, "Creating vertex shader: " + shader.getName());
    Z3D_ENFORCE(shader.getBytecode(), "Vertex shader is not compiled");
    GfxVertexShader* dx9Shader = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createVertexShader(shader.getBytecode(), &dx9Shader),
                       "m_device->CreateVertexShader(reinterpret_cast<DWORD*>(shader.getBytecode()), &dx9Shader)",
                       "Unable to create vertex shader");
    shader.setDeviceObject(dx9Shader);
    // Records the bytecode pointer this device shader was made from, which isDeviceShaderCurrent
    // compares later.
    m_shaderCode[dx9Shader] = shader.getBytecode();
    shader.setUploaded(true);
}

void RenderContext::createFragmentShader(FragmentShader& shader)
{
    if (shader.isUploaded()) return;
    logToChannel(LOGCHANNEL_DX9, "Creating fragment shader: " + shader.getName());
    Z3D_ENFORCE(shader.getBytecode(), "Fragment shader is not compiled");
    GfxPixelShader* dx9Shader = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createPixelShader(shader.getBytecode(), &dx9Shader),
                       "m_device->CreatePixelShader(reinterpret_cast<DWORD*>(shader.getBytecode()), &dx9Shader)",
                       "Unable to create pixel shader");
    shader.setDeviceObject(dx9Shader);
    m_shaderCode[dx9Shader] = shader.getBytecode();
    shader.setUploaded(true);
}

void RenderContext::destroyVertexShader(VertexShader& shader)
{
    // A shader without a device object is left untouched, so the call can be repeated.
    if (void* object = shader.getDeviceObject()) {
        logToChannel(LOGCHANNEL_DX9, "Destroying vertex shader: " + shader.getName());
        // The entry is removed before the release, so no map key refers to a released object.
        m_shaderCode.erase(object);
        static_cast<GfxVertexShader*>(object)->release();
        shader.setDeviceObject(nullptr);
        shader.setUploaded(false);
    }
}

void RenderContext::destroyFragmentShader(FragmentShader& shader)
{
    if (void* object = shader.getDeviceObject()) {
        logToChannel(LOGCHANNEL_DX9, "Destroying pixel shader: " + shader.getName());
        m_shaderCode.erase(object);
        static_cast<GfxPixelShader*>(object)->release();
        shader.setDeviceObject(nullptr);
        shader.setUploaded(false);
    }
}

// True only when this context made the device object from the exact bytecode pointer the shader
// holds now; a recompile under other macros yields another cached pointer and so gives false.
bool RenderContext::isDeviceShaderCurrent(const ShaderBase& shader) const
{
    const auto found = m_shaderCode.find(shader.getDeviceObject());
    return found != m_shaderCode.end() && found->second == shader.getBytecode();
}

void RenderContext::setVertexShader(VertexShader& shader)
{
    // Constants are bound by the registers of the latest compilation: a device shader made from
    // an earlier one (other macros, other registers) must not be the one drawn with.
    if (shader.getDeviceObject() && !isDeviceShaderCurrent(shader)) {
        // Destroying also clears the uploaded flag, so the create below builds from the new
        // bytecode instead of returning early.
        destroyVertexShader(shader);
    }
    // A no-op when the existing device shader is still current.
    createVertexShader(shader);
    GfxVertexShader* dxVS = static_cast<GfxVertexShader*>(shader.getDeviceObject());
    Z3D_ENFORCE_DEVICE(m_device->setVertexShader(dxVS), "m_device->SetVertexShader(dxVS)", "Unable to set vertex shader");
}

void RenderContext::setFragmentShader(FragmentShader& shader)
{
    // The same check as in setVertexShader: a pixel shader built from older bytecode is rebuilt
    // before it is set.
    if (shader.getDeviceObject() && !isDeviceShaderCurrent(shader)) {
        destroyFragmentShader(shader);
    }
    createFragmentShader(shader);
    GfxPixelShader* dxPS = static_cast<GfxPixelShader*>(shader.getDeviceObject());
    Z3D_ENFORCE_DEVICE(m_device->setPixelShader(dxPS), "m_device->SetPixelShader(dxPS)", "Unable to set pixel shader");
}

// --- Vertex declarations -----------------------------------------------------------------------

void RenderContext::createVertexDeclaration(VertexDecl& decl)
{
    // A declaration is built once and then reused; later changes to its streams take effect only
    // after destroyVertexDeclaration clears it.
    if (decl.getDeviceDeclaration()) return;
    logToChannel(LOGCHANNEL_DX9, "Creating vertex declaration");
    std::vector<Platform::VertexElement> dxDecl;
    // Streams are visited by index and missing ones are skipped; the index becomes each element's
    // stream number.
    for (std::int32_t i = 0; i < MAX_VERTEX_STREAMS; ++i) {
        const VertexStream* stream = decl.getStream(i);
        if (!stream) continue;
        // The offset restarts at 0 for each stream and grows by each element's size: elements of
        // sizes 12 and 4 sit at 0 and 12, and a following one at 16.
        std::uint32_t offset = 0;
        for (const Zelk3D::VertexElement& element : *stream) {
            dxDecl.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(offset),
                              declarationType(element.getType()), declarationUsage(element.getUsage()),
                              static_cast<std::uint8_t>(element.getUsageIndex())});
            offset += static_cast<std::uint32_t>(element.getSize());
        }
    }
    // The end marker tells the device where the list stops, and it keeps the vector non-empty, so
    // &dxDecl[0] is valid even when no stream exists.
    dxDecl.push_back(VERTEX_ELEMENT_END);
    GfxVertexDecl* dxDeclObj = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createVertexDeclaration(&dxDecl[0], &dxDeclObj),
                       "m_device->CreateVertexDeclaration(&dxDecl[0], &dxDeclObj)",
                       "Unable to create vertex declaration object");
    decl.setDeviceDeclaration(dxDeclObj);
}

void RenderContext::destroyVertexDeclaration(VertexDecl& decl)
{
    // Logs whether or not there is an object to release.
    logToChannel(LOGCHANNEL_DX9, "Destroying vertex declaration");
    if (void* object = decl.getDeviceDeclaration()) {
        static_cast<GfxVertexDecl*>(object)->release();
        decl.setDeviceDeclaration(nullptr);
    }
}

void RenderContext::setVertexDeclaration(VertexDecl& decl)
{
    // The declaration is built on first use, then set on the device.
    createVertexDeclaration(decl);
    GfxVertexDecl* dx9Decl = static_cast<GfxVertexDecl*>(decl.getDeviceDeclaration());
    Z3D_ENFORCE_DEVICE(m_device->setVertexDeclaration(dx9Decl), "m_device->SetVertexDeclaration(dx9Decl)",
                       "Unable to set direct3d vertex declaration");
}

}  // namespace Zelk3D::DX9
