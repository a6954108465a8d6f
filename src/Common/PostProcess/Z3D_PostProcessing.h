// The post-processing chain: a frame drawn into a pooled render texture is pulled through filters
// on the graphics card and copied into the window. Buffers are RenderBuffer handles that give
// their pool texture back when the last handle goes; operators pull their inputs' pictures.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Render/Z3D_Viewport.h"

#include <vector>

namespace Zelk3D {

class Material;
class RenderTarget;
class RenderWindowBase;
class Surface;
class Texture;

// A counted handle on a render target. A default-made buffer comes from the texture manager's
// pool of "Temp<n>" textures and goes back there with its last handle; a wrapped target is only
// held. The clear flag belongs to the handle: a draw into a buffer whose flag is set clears it
// first.
class RenderBuffer
{
public:
    // A free pool texture; more than twelve at once throw the texture manager's exception.
    RenderBuffer();
    explicit RenderBuffer(const SharedPtr<RenderTarget>& target);
    RenderBuffer(const RenderBuffer& other);
    // Copy and swap: assigning a buffer to itself changes nothing.
    RenderBuffer& operator=(RenderBuffer other);
    ~RenderBuffer();

    void swap(RenderBuffer& other) noexcept;

    bool isTexture() const;
    bool isWindow() const;
    // The render texture's texture; empty when the target is no 2D render texture.
    SharedPtr<Texture> getTexture() const;
    SharedPtr<RenderTarget> getTarget() const { return m_target; }

    void setClear() { m_clear = true; }
    void clearClear() { m_clear = false; }
    bool getClear() const { return m_clear; }

    // The number of handles sharing the target.
    int refCount() const { return *m_count; }

private:
    void release();

    SharedPtr<RenderTarget> m_target;
    int* m_count;
    bool m_clear = false;
    // Only buffers taken from the pool go back to it.
    bool m_pooled;
};

// Anything that has a picture to hand on.
class SourceOperator
{
public:
    virtual ~SourceOperator() = default;
    // The operator's current picture; drawing it may pull the operator's own inputs.
    virtual RenderBuffer getOutput() = 0;
};

// Anything that draws pictures with the shared full-screen quad: its inputs (not owned), its own
// viewport and the material "SinkMat" whose shader name picks the render pass.
class SinkOperator
{
public:
    explicit SinkOperator(int numInputs);
    virtual ~SinkOperator();
    SinkOperator(const SinkOperator&) = delete;
    SinkOperator& operator=(const SinkOperator&) = delete;

    // Sets input 0.
    virtual void setInput(SourceOperator* source);
    // Copies the viewport; its clear colour becomes opaque black.
    virtual void setViewport(const Viewport& viewport);

    // Indices must lie below getNumInputs (a debug assertion).
    void setInput(int index, SourceOperator* source);
    SourceOperator* getInput(int index) const;
    int getNumInputs() const { return static_cast<int>(m_inputs.size()); }
    Viewport getViewport() const { return m_viewport; }
    SharedPtr<Material> getMaterial() const { return m_material; }
    // The geometry manager's "SinkQuad", shared by every operator.
    SharedPtr<Surface> getQuad() const;
    // Gives the shared quad the texture coordinates of this viewport within the display, so that
    // every operator of the chain samples the viewport's part of its full-size buffers.
    void fitQuadToViewport();

protected:
    std::vector<SourceOperator*> m_inputs;
    Viewport m_viewport;
    SharedPtr<Material> m_material;
};

// Owns the buffer a frame is drawn into, between begin and end.
class StartOperator : public SourceOperator
{
public:
    StartOperator();
    ~StartOperator() override;
    StartOperator(const StartOperator&) = delete;
    StartOperator& operator=(const StartOperator&) = delete;

    // Takes a pool buffer, gives it the render window's active viewport and makes it the
    // renderer's target. The caller clears it and draws the frame.
    void begin();
    // The frame's buffer (only between begin and end).
    RenderBuffer getOutput() override;
    // Lets the buffer go; nothing when none is held.
    void end();

private:
    RenderBuffer* m_buffer = nullptr;
};

// Copies its input's picture into the window with the "Copy" pass; clears nothing.
class FinalOperator : public SinkOperator
{
public:
    explicit FinalOperator(RenderWindowBase* window);
    void execute();

private:
    RenderWindowBase* m_window;
};

// A picture made by drawing input pictures through the filter's pass and material.
class Filter : public SourceOperator, public SinkOperator
{
public:
    explicit Filter(int numInputs);

    // Draws input 0's picture into a new pool buffer and returns that.
    RenderBuffer getOutput() override;
    // Writes the filter's parameters into its material; runs at the next draw after a change.
    virtual void updateParameters();

    // Draws the source's texture into the target through the filter's viewport, clearing the
    // target first when its clear flag is set.
    void process(const RenderBuffer& source, const RenderBuffer& target);

    void setDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }

private:
    bool m_dirty = true;
};

}  // namespace Zelk3D
