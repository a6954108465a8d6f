// Shaders, constant registers, vertex and index buffers, vertex declarations and the draw calls.
// Before each draw the device brings OpenGL up to date: target, states, samplers, the bound
// programs, the registers each program reads (only those written since it last read them), and
// the vertex array that feeds the vertex program's inputs from the declaration's streams.
#include "Platform/GfxDevice.h"

#include "Platform/GlCheck.h"
#include "Platform/ShaderProgram.h"

#include <algorithm>
#include <cstring>

namespace Zelk3D::Platform {
namespace {

bool primitiveMode(PrimitiveType type, std::uint32_t primitives, GLenum& mode, std::uint32_t& vertices)
{
    switch (type) {
    case PrimitiveType::PointList: mode = GL_POINTS; vertices = primitives; return true;
    case PrimitiveType::LineList: mode = GL_LINES; vertices = primitives * 2; return true;
    case PrimitiveType::LineStrip: mode = GL_LINE_STRIP; vertices = primitives + 1; return true;
    case PrimitiveType::TriangleList: mode = GL_TRIANGLES; vertices = primitives * 3; return true;
    case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP; vertices = primitives + 2; return true;
    case PrimitiveType::TriangleFan: mode = GL_TRIANGLE_FAN; vertices = primitives + 2; return true;
    }
    return false;
}

bool attributeFormat(DeclType type, GLint& size, GLenum& glType, GLboolean& normalised, std::uint32_t& bytes)
{
    normalised = GL_FALSE;
    glType = GL_FLOAT;
    switch (type) {
    case DeclType::Float1: size = 1; bytes = 4; return true;
    case DeclType::Float2: size = 2; bytes = 8; return true;
    case DeclType::Float3: size = 3; bytes = 12; return true;
    case DeclType::Float4: size = 4; bytes = 16; return true;
    // A packed A8R8G8B8 word: bytes B, G, R, A in memory, read as (r, g, b, a) in 0..1.
    case DeclType::Color: size = GL_BGRA; glType = GL_UNSIGNED_BYTE; normalised = GL_TRUE; bytes = 4; return true;
    default: return false;
    }
}

// Only slots whose registers were written since their last upload reach OpenGL. The scratch arrays
// hold 256 packed elements: up to 256 vec3s for gathered, and 256 ints for integers.
template <std::size_t N>
void pushSlots(ShaderProgram& program, const std::array<float, N>& registers, const std::uint64_t* stamps,
               std::uint64_t now)
{
    float gathered[4 * 256];
    GLint integers[256];
    for (UniformSlot& slot : program.uniforms) {
        // The slot covers elements × registersPerElement consecutive registers. For example, a
        // Mat4 array of 2 elements with 4 registers per element covers registers firstRegister to
        // firstRegister + 7.
        const std::uint32_t count = slot.elements * slot.registersPerElement;
        const std::uint64_t* begin = stamps + slot.firstRegister;
        // The newest stamp among the covered registers decides. For example, stamps 5, 5, 7, 5
        // against pushed 6 give 7 > 6, so the slot uploads. It then takes the device stamp, which
        // is at least every register stamp.
        if (*std::max_element(begin, begin + count) <= slot.pushed) continue;
        slot.pushed = now;
        // Registers are stored four floats each, so register r starts at float r × 4.
        const float* data = registers.data() + slot.firstRegister * 4;
        const GLsizei elements = static_cast<GLsizei>(slot.elements);
        switch (slot.kind) {
        case UniformSlot::Kind::Vec4:
            Z3D_GL(glProgramUniform4fv(program.program, slot.location, elements, data));
            break;
        case UniformSlot::Kind::Mat4:
            // Register r + i holds column i, as with column-major constants on the original device.
            Z3D_GL(glProgramUniformMatrix4fv(program.program, slot.location, elements, GL_FALSE, data));
            break;
        case UniformSlot::Kind::Float:
        case UniformSlot::Kind::Vec2:
        case UniformSlot::Kind::Vec3: {
            // OpenGL wants the scalar and vector arrays tightly packed, while each register holds
            // four floats. Only the first width components of each register are copied. For a Vec3
            // array of 2, floats 0–2 and 4–6 land in gathered 0–5.
            const std::uint32_t width = slot.kind == UniformSlot::Kind::Float ? 1 : slot.kind == UniformSlot::Kind::Vec2 ? 2 : 3;
            for (std::uint32_t e = 0; e < slot.elements; ++e) {
                std::memcpy(gathered + e * width, data + e * 4, width * sizeof(float));
            }
            if (width == 1) Z3D_GL(glProgramUniform1fv(program.program, slot.location, elements, gathered));
            if (width == 2) Z3D_GL(glProgramUniform2fv(program.program, slot.location, elements, gathered));
            if (width == 3) Z3D_GL(glProgramUniform3fv(program.program, slot.location, elements, gathered));
            break;
        }
        case UniformSlot::Kind::Int:
        case UniformSlot::Kind::Bool:
            for (std::uint32_t e = 0; e < slot.elements; ++e) {
                // Integers and booleans come from the x component of each register, converted by
                // truncation toward zero.
                integers[e] = static_cast<GLint>(data[e * 4]);
            }
            Z3D_GL(glProgramUniform1iv(program.program, slot.location, elements, integers));
            break;
        }
    }
}

// Float render states are kept as the bit pattern of the float, so this reinterprets the 32 bits
// rather than converting the integer value.
float bitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// --- Shaders and registers ---------------------------------------------------------------------

HRESULT GfxDevice::createVertexShader(const void* compiledCode, GfxVertexShader** shader)
{
    // The output is nulled before any check, so every failure leaves it null.
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const CompiledShader* code = CompiledShader::fromBuffer(compiledCode);
    // A buffer that CompiledShader::fromBuffer does not accept, or one holding a program of
    // another stage, is rejected.
    if (!code || code->program()->stage != ShaderStage::Vertex) return D3DERR_INVALIDCALL;
    *shader = new GfxVertexShader(code->program());
    return S_OK;
}

HRESULT GfxDevice::createPixelShader(const void* compiledCode, GfxPixelShader** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const CompiledShader* code = CompiledShader::fromBuffer(compiledCode);
    if (!code || code->program()->stage != ShaderStage::Pixel) return D3DERR_INVALIDCALL;
    *shader = new GfxPixelShader(code->program());
    return S_OK;
}

// The new shader is referenced before the old one is released. Marking the vertex stage dirty
// makes the next prepareDraw rebind it. A null shader is accepted here, but prepareDraw then
// refuses to draw.
HRESULT GfxDevice::setVertexShader(GfxVertexShader* shader)
{
    if (shader == m_vertexShader) return S_OK;
    if (shader) shader->addRef();
    safeRelease(m_vertexShader);
    m_vertexShader = shader;
    m_pipelineDirty |= STAGE_VERTEX;
    return S_OK;
}

HRESULT GfxDevice::setPixelShader(GfxPixelShader* shader)
{
    // Same pattern as setVertexShader, for the fragment stage of the pipeline.
    if (shader == m_pixelShader) return S_OK;
    if (shader) shader->addRef();
    safeRelease(m_pixelShader);
    m_pixelShader = shader;
    m_pipelineDirty |= STAGE_PIXEL;
    return S_OK;
}

namespace {

// Bounds are checked as count > R − start, so start + count cannot overflow. For example, with R =
// 256, start 250 and count 10 are rejected because 10 > 6. An identical write returns without a
// new stamp, so nothing is re-uploaded. Otherwise the device stamp, shared by both stages, is
// bumped and given to each written register for pushSlots to compare.
template <std::size_t N, std::size_t R>
HRESULT writeRegisters(std::array<float, N>& file, std::array<std::uint64_t, R>& stamps, std::uint64_t& stamp,
                       std::uint32_t start, const float* data, std::uint32_t count)
{
    if (!data || start > R || count > R - start) return D3DERR_INVALIDCALL;
    float* target = file.data() + start * 4;
    if (std::memcmp(target, data, count * 4 * sizeof(float)) == 0) return S_OK;
    std::memcpy(target, data, count * 4 * sizeof(float));
    ++stamp;
    std::fill(stamps.begin() + start, stamps.begin() + start + count, stamp);
    return S_OK;
}

// The caller passes the register count, and the same overflow-free bounds check applies before
// copying out four floats per register.
template <std::size_t N>
HRESULT readRegisters(const std::array<float, N>& file, std::uint32_t registers, std::uint32_t start, float* data,
                      std::uint32_t count)
{
    if (!data || start > registers || count > registers - start) return D3DERR_INVALIDCALL;
    std::memcpy(data, file.data() + start * 4, count * 4 * sizeof(float));
    return S_OK;
}

}  // namespace

HRESULT GfxDevice::setVertexShaderConstantF(std::uint32_t startRegister, const float* data, std::uint32_t count)
{
    return writeRegisters(m_vertexRegisters, m_vertexStamps, m_stamp, startRegister, data, count);
}

HRESULT GfxDevice::getVertexShaderConstantF(std::uint32_t startRegister, float* data, std::uint32_t count) const
{
    return readRegisters(m_vertexRegisters, VERTEX_CONSTANT_REGISTERS, startRegister, data, count);
}

HRESULT GfxDevice::setPixelShaderConstantF(std::uint32_t startRegister, const float* data, std::uint32_t count)
{
    return writeRegisters(m_pixelRegisters, m_pixelStamps, m_stamp, startRegister, data, count);
}

HRESULT GfxDevice::getPixelShaderConstantF(std::uint32_t startRegister, float* data, std::uint32_t count) const
{
    return readRegisters(m_pixelRegisters, PIXEL_CONSTANT_REGISTERS, startRegister, data, count);
}

// This builds the key that selects the pixel program variant. The alpha function is set only when
// the test is on and the function neither is 0 nor passes everything, and the fog mode is set only
// when fog is enabled. It reads the current state values, not the ones last applied.
PixelFinish GfxDevice::currentFinish() const
{
    auto rs = [this](RenderState state) { return m_renderStates[static_cast<std::size_t>(state)]; };
    PixelFinish finish;
    const std::uint32_t func = rs(RenderState::AlphaFunc);
    if (rs(RenderState::AlphaTestEnable) && func != 0 && func != CMP_ALWAYS) {
        // A function beyond the table lets no pixel through.
        finish.alphaFunction = func < CMP_ALWAYS ? func : static_cast<std::uint32_t>(CMP_NEVER);
    }
    if (rs(RenderState::FogEnable)) {
        const std::uint32_t mode = rs(RenderState::FogTableMode);
        // A mode beyond the table fogs as the squared exponential.
        finish.fogMode = mode <= FOG_LINEAR ? mode : static_cast<std::uint32_t>(FOG_EXP2);
    }
    return finish;
}

// Requires a bound vertex shader, which prepareDraw guarantees. The alpha and fog uniforms are
// re-sent only when the fixed-function stamp moved since this pixel program last received them.
// applyRenderStates and resetStates bump that stamp.
void GfxDevice::pushConstants(ShaderProgram& pixel)
{
    pushSlots(m_vertexShader->program(), m_vertexRegisters, m_vertexStamps.data(), m_stamp);
    pushSlots(pixel, m_pixelRegisters, m_pixelStamps.data(), m_stamp);
    if (pixel.fixedFunctionPushed != m_fixedFunctionStamp) {
        pixel.fixedFunctionPushed = m_fixedFunctionStamp;
        auto rs = [this](RenderState state) { return m_renderStates[static_cast<std::size_t>(state)]; };
        if (pixel.alphaTestLocation >= 0) {
            // The alpha reference uses only its low 8 bits, so 0x1FF is sent as 255.
            Z3D_GL(glProgramUniform4f(pixel.program, pixel.alphaTestLocation, float(pixel.finish.alphaFunction),
                                      float(rs(RenderState::AlphaRef) & 0xFF), 0.0f, 0.0f));
        }
        if (pixel.fogLocation >= 0) {
            Z3D_GL(glProgramUniform4f(pixel.program, pixel.fogLocation, float(pixel.finish.fogMode),
                                      bitsFloat(rs(RenderState::FogStart)), bitsFloat(rs(RenderState::FogEnd)),
                                      bitsFloat(rs(RenderState::FogDensity))));
            const std::uint32_t fog = rs(RenderState::FogColor);
            // The fog colour is an A8R8G8B8 word unpacked to (r, g, b, a). For example, 0x80FF0000
            // gives (1, 0, 0, 0.502). It is sent only when the program has a fog uniform.
            Z3D_GL(glProgramUniform4f(pixel.program, pixel.fogColorLocation, ((fog >> 16) & 0xFF) / 255.0f,
                                      ((fog >> 8) & 0xFF) / 255.0f, (fog & 0xFF) / 255.0f,
                                      ((fog >> 24) & 0xFF) / 255.0f));
        }
    }
}

// --- Geometry ----------------------------------------------------------------------------------

HRESULT GfxDevice::createVertexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool, GfxVertexBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Zero-sized buffers and render-target or depth-stencil usage flags are rejected.
    if (bytes == 0 || (usage & (USAGE_RENDERTARGET | USAGE_DEPTHSTENCIL))) return D3DERR_INVALIDCALL;
    *buffer = new GfxVertexBuffer(*this, bytes, usage, pool);
    return S_OK;
}

HRESULT GfxDevice::createIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Format format, Pool pool,
                                     GfxIndexBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Index buffers must be 16- or 32-bit, with the same size and usage rules as vertex buffers.
    if (bytes == 0 || (format != Format::Index16 && format != Format::Index32) ||
        (usage & (USAGE_RENDERTARGET | USAGE_DEPTHSTENCIL))) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GfxIndexBuffer(*this, bytes, usage, format, pool);
    return S_OK;
}

HRESULT GfxDevice::createVertexDeclaration(const VertexElement* elements, GfxVertexDecl** declaration)
{
    if (!elements || !declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<VertexElement> list;
    std::uint32_t streamMask = 0;
    // The list ends at an element whose stream is 0xFF, and that terminator is not copied.
    for (const VertexElement* e = elements; e->stream != 0xFF; ++e) {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalised = GL_FALSE;
        std::uint32_t bytes = 0;
        // The stream, the type (through attributeFormat) and the usage are validated here, so
        // inputSetup can rely on every stored type being known.
        if (e->stream >= STREAM_COUNT || !attributeFormat(e->type, size, type, normalised, bytes) ||
            !validUsage(e->usage, e->usageIndex)) {
            return D3DERR_INVALIDCALL;
        }
        // One element per usage and index: a shader input has one source.
        for (const VertexElement& other : list) {
            if (other.usage == e->usage && other.usageIndex == e->usageIndex) return D3DERR_INVALIDCALL;
        }
        // The mask records every stream the declaration names. For example, elements on streams 0
        // and 2 give 0b101. prepareDraw requires a buffer on each of them.
        streamMask |= 1u << e->stream;
        list.push_back(*e);
    }
    *declaration = new GfxVertexDecl(std::move(list), streamMask);
    return S_OK;
}

HRESULT GfxDevice::setVertexDeclaration(GfxVertexDecl* declaration)
{
    if (declaration == m_declaration) return S_OK;
    if (declaration) declaration->addRef();
    safeRelease(m_declaration);
    m_declaration = declaration;
    // m_inputSetup points into the old declaration's cache of setups, so it must not outlive the
    // switch.
    m_inputSetup = nullptr;
    // The previous declaration's vertex arrays go with it, and OpenGL may hand their names out
    // again: bind afresh at the next draw.
    m_boundVertexArray = 0;
    return S_OK;
}

// Each input of the shader reads the element of the same usage and index; an input without one
// reads OpenGL's constant (0, 0, 0, 1), and an element no input reads is left out.
GfxVertexDecl::InputSetup& GfxDevice::inputSetup(GfxVertexDecl& declaration, const ShaderProgram& shader)
{
    // Setups are cached per declaration, keyed by the vertex program's input layout, so programs
    // with the same layout share a vertex array.
    if (GfxVertexDecl::InputSetup* setup = declaration.findSetup(shader.inputLayout)) return *setup;
    GLuint vertexArray = 0;
    Z3D_GL(glCreateVertexArrays(1, &vertexArray));
    std::uint32_t streamMask = 0;
    for (const VertexInput& input : shader.inputs) {
        for (const VertexElement& e : declaration.elements()) {
            // The first element matching the input's usage and index wins. Duplicates cannot exist
            // because createVertexDeclaration rejects them.
            if (e.usage != input.usage || e.usageIndex != input.usageIndex) continue;
            GLint size = 0;
            GLenum type = 0;
            GLboolean normalised = GL_FALSE;
            std::uint32_t bytes = 0;
            attributeFormat(e.type, size, type, normalised, bytes);
            Z3D_GL(glEnableVertexArrayAttrib(vertexArray, input.location));
            Z3D_GL(glVertexArrayAttribFormat(vertexArray, input.location, size, type, normalised, e.offset));
            // The binding index is the stream number, which is what prepareDraw passes to
            // glVertexArrayVertexBuffer.
            Z3D_GL(glVertexArrayAttribBinding(vertexArray, input.location, e.stream));
            // This mask holds only the streams some input reads, so it can be narrower than the
            // declaration's mask.
            streamMask |= 1u << e.stream;
            break;
        }
    }
    return declaration.addSetup(shader.inputLayout, vertexArray, streamMask);
}

HRESULT GfxDevice::setStreamSource(std::uint32_t stream, GfxVertexBuffer* buffer, std::uint32_t offsetBytes,
                                   std::uint32_t stride)
{
    // The offset may equal the buffer size but not exceed it. The stride is not checked, and a
    // null buffer unbinds the stream.
    if (stream >= STREAM_COUNT || (buffer && offsetBytes > buffer->size())) return D3DERR_INVALIDCALL;
    Stream& slot = m_streams[stream];
    if (slot.buffer != buffer) {
        if (buffer) buffer->addRef();
        safeRelease(slot.buffer);
        slot.buffer = buffer;
    }
    // Offset and stride are stored even when the buffer is unchanged. prepareDraw compares them
    // against what the vertex array last received.
    slot.offset = offsetBytes;
    slot.stride = stride;
    return S_OK;
}

HRESULT GfxDevice::setIndices(GfxIndexBuffer* buffer)
{
    // The new index buffer is referenced before the old one is released, as with shaders.
    if (buffer == m_indices) return S_OK;
    if (buffer) buffer->addRef();
    safeRelease(m_indices);
    m_indices = buffer;
    return S_OK;
}

// --- Drawing -----------------------------------------------------------------------------------

HRESULT GfxDevice::prepareDraw(bool indexed)
{
    // Drawing needs an open scene, both shaders, a declaration and, for indexed draws, an index
    // buffer.
    if (!m_inScene || !m_vertexShader || !m_pixelShader || !m_declaration || (indexed && !m_indices)) {
        return D3DERR_INVALIDCALL;
    }
    // Every stream the declaration names needs a buffer, even streams the current program does not
    // read.
    const std::uint32_t mask = m_declaration->streamMask();
    for (std::uint32_t s = 0; s < STREAM_COUNT; ++s) {
        if ((mask & (1u << s)) && !m_streams[s].buffer) return D3DERR_INVALIDCALL;
    }
    applyFramebuffer();
    // Render states must be applied before pushConstants: a dirty fixed-function group bumps the
    // stamp that decides whether alpha and fog uniforms are re-sent.
    applyRenderStates();
    // Only samplers flagged dirty are reprogrammed.
    if (m_dirtySamplers) applySamplers();
    // The pixel program compiled for the alpha test and fog now set.
    ShaderProgram* pixel = pixelProgramFor(m_pixelShader->program(), currentFinish());
    if (!pixel) return D3DERR_INVALIDCALL;
    // Only the stage whose program changed: each change revalidates the pipeline in the driver.
    if (m_pipelineDirty & STAGE_VERTEX) {
        Z3D_GL(glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT, m_vertexShader->program().program));
    }
    // The pixel program can change without setPixelShader when the alpha test or fog states select
    // another variant.
    if ((m_pipelineDirty & STAGE_PIXEL) || pixel->program != m_boundPixelProgram) {
        Z3D_GL(glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, pixel->program));
        m_boundPixelProgram = pixel->program;
    }
    m_pipelineDirty = 0;
    pushConstants(*pixel);

    const ShaderProgram& vertexProgram = m_vertexShader->program();
    // The cached setup is reused only while the vertex program's input layout matches it.
    if (!m_inputSetup || m_inputSetup->layout != vertexProgram.inputLayout) {
        m_inputSetup = &inputSetup(*m_declaration, vertexProgram);
    }
    GfxVertexDecl::InputSetup& setup = *m_inputSetup;
    // m_boundVertexArray is zeroed when the declaration changes, so a reused OpenGL name still
    // gets bound.
    if (m_boundVertexArray != setup.vertexArray) {
        Z3D_GL(glBindVertexArray(setup.vertexArray));
        m_boundVertexArray = setup.vertexArray;
    }
    // Each stream's buffer, offset and stride are cached per vertex array. Only streams the setup
    // reads, and only changed bindings, reach OpenGL.
    for (std::uint32_t s = 0; s < STREAM_COUNT; ++s) {
        if (!(setup.streamMask & (1u << s))) continue;
        const Stream& stream = m_streams[s];
        GfxVertexDecl::Binding& bound = setup.bound[s];
        const GLuint name = stream.buffer->glName();
        if (bound.buffer != name || bound.offset != stream.offset || bound.stride != stream.stride) {
            Z3D_GL(glVertexArrayVertexBuffer(setup.vertexArray, s, name, stream.offset,
                                             static_cast<GLsizei>(stream.stride)));
            bound = {name, stream.offset, stream.stride};
        }
    }
    // The element buffer is part of the vertex array's state, so it is tracked per setup.
    if (indexed && setup.boundIndexBuffer != m_indices->glName()) {
        Z3D_GL(glVertexArrayElementBuffer(setup.vertexArray, m_indices->glName()));
        setup.boundIndexBuffer = m_indices->glName();
    }
    return S_OK;
}

HRESULT GfxDevice::drawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount)
{
    GLenum mode;
    std::uint32_t vertices;
    // An unknown primitive type fails before any state is touched.
    if (!primitiveMode(type, primitiveCount, mode, vertices)) return D3DERR_INVALIDCALL;
    const HRESULT hr = prepareDraw(false);
    if (failed(hr)) return hr;
    // Zero primitives still validate and apply all state, but nothing is drawn.
    if (primitiveCount == 0) return S_OK;
    Z3D_GL(glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices)));
    return S_OK;
}

HRESULT GfxDevice::drawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                        std::uint32_t numVertices, std::uint32_t startIndex,
                                        std::uint32_t primitiveCount)
{
    (void)minIndex;
    (void)numVertices;
    GLenum mode;
    std::uint32_t indices;
    // minIndex and numVertices are ignored. The index count follows the same rules as vertex
    // counts in primitiveMode.
    if (!primitiveMode(type, primitiveCount, mode, indices)) return D3DERR_INVALIDCALL;
    const HRESULT hr = prepareDraw(true);
    if (failed(hr)) return hr;
    const bool wide = m_indices->format() == Format::Index32;
    const std::uint64_t indexBytes = wide ? 4 : 2;
    // The range is checked in 64 bits. For example, 16-bit indices with startIndex 100 and 30
    // indices need 260 bytes. The check runs after prepareDraw, so state is already applied when
    // it fails.
    if ((std::uint64_t(startIndex) + indices) * indexBytes > m_indices->size()) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return S_OK;
    // With an element buffer bound, the pointer argument is a byte offset into it. baseVertex is
    // added to each fetched index.
    Z3D_GL(glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indices), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                    reinterpret_cast<const void*>(std::uintptr_t(startIndex) * indexBytes),
                                    baseVertex));
    return S_OK;
}

}  // namespace Zelk3D::Platform
