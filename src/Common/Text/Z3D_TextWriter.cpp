// The text writer's glyph layout, batching and flushing.
#include "Common/Text/Z3D_TextWriter.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Texture/Z3D_Texture.h"

#include <algorithm>

namespace Zelk3D {

namespace {

// Indices, positions, colours and the first texture-coordinate set, all rewritten every frame.
constexpr std::uint32_t BATCH_ARRAYS = VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS |
                                       VERTEXDATA_UVCOORDS0;

// Both screen-size queries go through here, so sizes follow whichever render target is current
// when a glyph is appended, not when the batch is flushed.
Viewport& currentViewport()
{
    Renderer* renderer = getRenderer();
    Z3D_ENFORCE(renderer && renderer->getRenderTarget(), "Text needs the renderer's current render target");
    return *renderer->getRenderTarget()->getActiveViewport();
}

}  // namespace

float getScreenWidth()
{
    return static_cast<float>(currentViewport().getWidth());
}

float getScreenHeight()
{
    return static_cast<float>(currentViewport().getHeight());
}

TextWriter::TextWriter(Font* font) : m_font(font)
{
    GeometryManager* geometry = getGeometryManager();
    Z3D_ENFORCE(geometry, "The text writer needs the geometry manager");
    // The list starts with no vertices and no triangles; write grows both counts and flush resets
    // them.
    m_surface = geometry->createTriangleList("FontGlyphs", 0, 0);
    // The same mask is invalidated by flush, so every array written per glyph is re-sent with each
    // batch.
    m_surface->createDynamicArrays(BATCH_ARRAYS);
    // Each writer gets its own material; flush takes its ambient layer to bind the font sheet.
    SharedPtr<Material> material(new Material("Quad"));
    material->setShader("Font");
    m_surface->setMaterial(material);
}

TextWriter::~TextWriter()
{
    m_surface.reset();
}

void TextWriter::write(const std::string& text)
{
    // A batch takes at most MAX_VERTICES vertices: a text that does not fit is split across
    // flushes, so that no 16-bit index wraps round to the batch's first vertex.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t remaining = text.size() - start;
        const std::size_t used = static_cast<std::size_t>(m_surface->numVertices());
        // Example: with 65000 vertices used and 200 characters left, 65000 + 800 > 65535, so the
        // batch is flushed and the loop retries from an empty batch. When the batch is empty the
        // check is skipped, so a 20000-character text first takes 65535 / 4 = 16383 glyphs, then
        // flushes and appends the last 3617.
        if (used > 0 && used + 4 * remaining > static_cast<std::size_t>(MAX_VERTICES)) {
            flush();
            continue;
        }
        // Room counted in whole four-vertex quads, rounded down.
        const std::size_t room = (static_cast<std::size_t>(MAX_VERTICES) - used) / 4;
        const std::size_t count = std::min(remaining, room);
        for (std::size_t i = start; i < start + count; ++i) {
            appendGlyph(text[i]);
        }
        const std::int32_t n = static_cast<std::int32_t>(count);
        // The counts are raised once for the whole run. appendGlyph takes its base index from the
        // vertex array's size, not from these counts.
        m_surface->setNumVertices(m_surface->numVertices() + 4 * n);
        m_surface->setNumTriangles(m_surface->numTriangles() + 2 * n);
        start += count;
    }
}

void TextWriter::writeAt(float x, float y, const std::string& text)
{
    setPosition(x, y);
    write(text);
}

void TextWriter::appendGlyph(char c)
{
    const float screenWidth = getScreenWidth();
    const float screenHeight = getScreenHeight();
    const Glyph glyph = m_font->getGlyph(c);
    const float glyphWidth = glyph.getPixelWidth();
    const float glyphHeight = glyph.getPixelHeight();

    // Pixels to clip space: x from 0..width becomes -1..1, and y is flipped so that pixel row 0 is
    // the top edge at +1. On an 800-pixel-wide viewport, pen x 200 gives 200 * 2 / 800 - 1 = -0.5.
    const float x0 = m_pen.x * 2.0f / screenWidth - 1.0f;
    const float y0 = 1.0f - m_pen.y * 2.0f / screenHeight;
    const float w = glyphWidth * m_scale * 2.0f / screenWidth;
    // The quad hangs down from the pen, so its lower corners sit at y0 - h.
    const float h = glyphHeight * m_scale * 2.0f / screenHeight;

    const std::int32_t base = m_surface->vertices().size();
    IndexArray& indices = m_surface->indices();
    // Two triangles, 0-1-2 and 0-2-3, over the corners in the order top-left, top-right,
    // bottom-right, bottom-left pushed below.
    for (std::int32_t offset : { 0, 1, 2, 0, 2, 3 }) {
        indices.push_back(base + offset);
    }
    VertexArray& positions = m_surface->vertices();
    positions.push_back(GVector3<float>(x0, y0, m_depth));
    positions.push_back(GVector3<float>(x0 + w, y0, m_depth));
    positions.push_back(GVector3<float>(x0 + w, y0 - h, m_depth));
    positions.push_back(GVector3<float>(x0, y0 - h, m_depth));
    // One packed colour is pushed to all four corners.
    const std::uint32_t color = toARGB(toByteColor(m_color));
    ColorArray& colors = m_surface->colors();
    for (int i = 0; i < 4; ++i) {
        colors.push_back(color);
    }
    // On the sheet v grows downwards, so the top corners take v and the bottom corners v + height,
    // matching the positions.
    const float u = glyph.getX();
    const float v = glyph.getY();
    Vector2Array& uv = m_surface->uvCoords(0);
    uv.push_back(GVector2<float>(u, v));
    uv.push_back(GVector2<float>(u + glyph.getWidth(), v));
    uv.push_back(GVector2<float>(u + glyph.getWidth(), v + glyph.getHeight()));
    uv.push_back(GVector2<float>(u, v + glyph.getHeight()));

    // Only x advances, by the scaled width plus the horizontal spacing. m_spacing.y is not read
    // here, and a newline is drawn as its glyph with no line break.
    m_pen.x += glyphWidth * m_scale + m_spacing.x;
}

void TextWriter::flush()
{
    const SharedPtr<Texture>& sheet = m_font->getTexture();
    // A font without a loaded sheet is not uploaded; its texture pointer is still bound to the
    // layer.
    if (sheet.isValid()) {
        sheet->upload();
    }
    // Texture and filters are set on every flush, so a setFont or setFiltered between batches
    // takes effect at the next draw.
    SharedPtr<TextureLayer> layer = m_surface->getMaterial()->getLayer(MAPTYPE_AMBIENT);
    layer->setTexture(sheet);
    layer->setMagFilter(m_filtered ? TEXTUREFILTER_LINEAR : TEXTUREFILTER_POINT);
    // Minification is always point-filtered, whatever m_filtered says.
    layer->setMinFilter(TEXTUREFILTER_POINT);
    m_surface->invalidateArrays(BATCH_ARRAYS);
    Renderer* renderer = getRenderer();
    Z3D_ENFORCE(renderer, "Text is drawn through the renderer");
    renderer->renderOverlay(*m_surface);
    // After the reset, write measures the next batch as empty.
    m_surface->reset();
}

}  // namespace Zelk3D
