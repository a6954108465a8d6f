// The toolkit's immediate-mode drawing layer: pixel coordinates and GUI depths converted to clip
// space at once and collected into a few dynamic batches (coloured triangles, lines, one textured
// batch per texture, glyphs), drawn through the renderer's overlay path only when flushed. Also
// TextureRegion, the texture-plus-rectangle value used for skins and icons.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"
#include "Gui/Z3D_Widget.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelk3D {
class Font;
class LineList;
class Material;
class Surface;
class TextWriter;
class Texture;
class TriangleList;
}

namespace Zelk3D::GUI {

class BoxStyle;
class Gradient;
struct Outline;
class Pattern;

class TextureRegion
{
public:
    TextureRegion();
    TextureRegion(const char* fileName, float x, float y, float width, float height);
    TextureRegion(const char* fileName, const Rect& rect);
    // Copies share the texture.
    TextureRegion(const TextureRegion& other);
    TextureRegion& operator=(const TextureRegion& other);
    ~TextureRegion();

    void set(const char* fileName, float x, float y, float width, float height);
    void set(const char* fileName, const Rect& rect);
    void setTexture(const SharedPtr<Texture>& texture);
    const SharedPtr<Texture>& getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    void clear();
    bool isEmpty() const { return !m_texture.isValid(); }

    // Frame n is the cell n rectangle widths to the right; the point is moved by the alignment
    // and rounded to whole pixels.
    void draw(float x, float y, float depth, int frame, Alignment alignment) const;

private:
    SharedPtr<Texture> m_texture;
    Rect m_rect;
};

class Renderer2D
{
public:
    // Vertices one batch can address with 16-bit indices.
    static constexpr int MAX_VERTICES = 65535;

    // Needs only the engine's managers; made without them (a window with no engine yet), it
    // makes its batches on first use.
    Renderer2D();
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Screen pixels and GUI depths (0 far, 6000 near) to clip space.
    static float toClipX(float x);
    static float toClipY(float y);
    static float toClipWidth(float w);
    static float toClipHeight(float h);
    static float toClipDepth(float depth) { return (6000.0f - depth) / 6000.0f; }

    // The texture made from the picture file (cached by name), without mipmaps.
    void loadTexture(TextureRegion& into, const char* fileName);

    void fillRect(float x, float y, float depth, float width, float height, const GColor4<float>& color);
    void fillGradient(float x, float y, float depth, float width, float height, const Gradient& gradient);
    void drawLine(float x1, float y1, float depth, float x2, float y2, const GColor4<float>& color);
    // Continuous and stippled outlines; other styles draw nothing.
    void drawOutline(float x, float y, float depth, float width, float height, const Outline& outline);
    // Source corners in texels. Cut to the pushed clipping rectangle in force.
    void drawTexture(float x, float y, float depth, float width, float height, const GVector2<float>& sourceTopLeft,
                     const GVector2<float>& sourceBottomRight, const GColor4<float>& tint,
                     const SharedPtr<Texture>& texture);
    void drawPattern(float x, float y, float depth, float width, float height, const Pattern& pattern);
    // Nine-slice: corners and stretched edges from the texture, the centre from the box style
    // unless hollow.
    void drawBorderedTexture(float x, float y, float depth, float width, float height, float leftBorder,
                             float topBorder, float rightBorder, float bottomBorder, float sourceX, float sourceY,
                             float sourceWidth, float sourceHeight, const SharedPtr<Texture>& texture,
                             BoxStyle* centreStyle, bool hollow);
    void drawText(float x, float y, float depth, Alignment alignment, const std::string& text,
                  const GColor4<float>& color);
    void drawTextAt(float x, float y, float depth, const std::string& text, const GColor4<float>& color);

    // The render context's scissor rectangle, clamped to the display; an empty result changes
    // nothing.
    void setClipRect(float x, float y, float width, float height);
    void setClipping(bool on);
    // Nested clipping, as widgets lie inside one another. A push flushes what was drawn so far and
    // clips what follows to the rectangle (screen pixels) within the one in force; an empty or
    // undefined rectangle keeps the one in force. pushUnclipped lets a pop-up menu out of the list
    // that holds it. A pop flushes and brings the outer clipping back.
    void pushClipRect(float x, float y, float width, float height);
    void pushUnclipped();
    void popClipRect();
    // Forgets every pushed rectangle and turns clipping off: the start of a frame.
    void resetClipping();

    // Colours, then lines, then each texture's batch, then text.
    void flush();

    // The text writer's font (widgets set it through applyFont).
    void setFont(Font* font);
    Font* getFont() const;

    // Overlay draws and quads (lines count half) issued since the counters were last reset.
    int getDrawCallCount() const { return m_drawCalls; }
    int getQuadCount() const { return m_quads; }
    void resetCounters() { m_drawCalls = m_quads = 0; }

    // The batches, for inspection.
    TriangleList* getColorBatch() const { return m_colorBatch.get(); }
    LineList* getLineBatch() const { return m_lineBatch.get(); }
    int getTextureBatchCount() const { return static_cast<int>(m_textureBatches.size()); }
    TriangleList* getTextureBatch(const Texture* texture) const;
    TextWriter* getTextWriter() const { return m_textWriter.get(); }
    const SharedPtr<Material>& getMaterial() const { return m_material; }

private:
    void ensureResources();
    // Draws the batch with the material's current shader and empties it.
    void drawBatch(Surface& surface);
    void drawColorBatch();
    void drawLineBatch();
    void drawTextureBatch(const SharedPtr<Texture>& texture, TriangleList& batch);
    // Draws the batch first when n more vertices would pass the limit.
    void makeRoomInColorBatch(int n);
    void makeRoomInLineBatch(int n);
    void appendQuad(Surface& surface, float x, float y, float depth, float width, float height,
                    const std::uint32_t colors[4]);

    SharedPtr<LineList> m_lineBatch;
    SharedPtr<TriangleList> m_colorBatch;
    // Keyed by the texture's address, kept in first-use order for the flush.
    std::map<const Texture*, std::size_t> m_textureIndex;
    std::vector<std::pair<SharedPtr<Texture>, SharedPtr<TriangleList>>> m_textureBatches;
    SharedPtr<Material> m_material;
    std::unique_ptr<TextWriter> m_textWriter;
    Font* m_pendingFont = nullptr;
    const Texture* m_lastTexture = nullptr;
    std::size_t m_lastBatch = 0;
    int m_drawCalls = 0;
    int m_quads = 0;

    struct ClipEntry
    {
        bool clipped;
        FloatRect rect;
    };
    // The render context's scissor state for the innermost entry.
    void applyClip() const;
    std::vector<ClipEntry> m_clipStack;
};

}  // namespace Zelk3D::GUI
