// The 2D renderer's batches, drawing operations, clipping and flush; texture regions.
#include "Gui/Z3D_Renderer2D.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Zelk3D::GUI {

namespace {

constexpr std::uint32_t COLOR_ARRAYS = VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS;  // 0x23
constexpr std::uint32_t TEXTURE_ARRAYS = COLOR_ARRAYS | VERTEXDATA_UVCOORDS0;                            // 0xA3

// The alpha is kept in the packed ARGB value.
std::uint32_t packColor(const GColor4<float>& c)
{
    return toARGB(toByteColor(c));
}

// The point moved so that the alignment's anchor of a w x h box lies on it.
void alignToAnchor(Alignment alignment, float w, float h, float& x, float& y)
{
    // Example: ALIGNMENT_CENTER with a 40 x 10 box at (100, 50) moves the point to (80, 45). Left
    // anchors leave x as it is, and bottom anchors leave y as it is.
    switch (alignment) {
    case ALIGNMENT_TOPCENTER:
    case ALIGNMENT_CENTER:
    case ALIGNMENT_BOTTOMCENTER: x -= w / 2.0f; break;
    case ALIGNMENT_TOPRIGHT:
    case ALIGNMENT_RIGHTCENTER:
    case ALIGNMENT_BOTTOMRIGHT: x -= w; break;
    default: break;
    }
    switch (alignment) {
    case ALIGNMENT_TOPLEFT:
    case ALIGNMENT_TOPCENTER:
    case ALIGNMENT_TOPRIGHT: y -= h; break;
    case ALIGNMENT_LEFTCENTER:
    case ALIGNMENT_CENTER:
    case ALIGNMENT_RIGHTCENTER: y -= h / 2.0f; break;
    default: break;
    }
}

// The screen size read once for a whole drawing operation: one operation cannot change the
// viewport, and reading it goes through the renderer's checked accessors.
struct ClipSpace
{
    // x maps 0 to -1 and the screen width to +1. y is flipped, so 0 maps to +1. Example: on an
    // 800-pixel-wide screen, x 200 becomes -0.5 and a width of 400 becomes 1.0.
    ClipSpace() : width(getScreenWidth()), height(getScreenHeight()) {}
    float x(float px) const { return px / width * 2.0f - 1.0f; }
    float y(float py) const { return 1.0f - py / height * 2.0f; }
    float w(float pw) const { return pw / width * 2.0f; }
    float h(float ph) const { return ph / height * 2.0f; }
    float width;
    float height;
};

// Floats from 2^24 up are whole already, and an int cannot hold them all: they stay as they are.
float roundToInt(float v)
{
    // NaN gives 0, and infinities pass through unchanged. Otherwise 0.5 is added and the result
    // truncated, so 2.5 becomes 3 and 2.4 becomes 2.
    if (std::isnan(v)) return 0.0f;
    if (!(std::fabs(v) < 16777216.0f)) return v;
    return static_cast<float>(static_cast<int>(v + 0.5f));
}

// The dashes [first, last) of a stippled edge of n dashes every u, starting at s, that can touch
// the screen's clip range [-1, 1]; none when the edge lies outside it or is not a number.
void visibleDashes(double s, double u, double n, bool downwards, double& first, double& last)
{
    first = 0.0;
    last = 0.0;
    // A step or count that is zero, negative or NaN leaves the empty range [0, 0).
    if (!(u > 0.0) || !(n > 0.0) || !std::isfinite(s)) return;
    // Along the edge the dashes run from s by +u (x) or -u (y).
    const double lo = downwards ? (s - 1.0) / u : (-1.0 - s) / u;
    const double hi = downwards ? (s + 1.0) / u : (1.0 - s) / u;
    // One extra dash is kept on each side and the range is clamped to [0, n]. Example: s = -3, u =
    // 0.1, n = 100 along x gives lo 20 and hi 40, so the range is [19, 41).
    first = std::clamp(std::floor(lo) - 1.0, 0.0, n);
    last = std::clamp(std::ceil(hi) + 1.0, 0.0, n);
}

bool onScreen(float clipCoordinate)
{
    // Both ends count as on screen.
    return clipCoordinate >= -1.0f && clipCoordinate <= 1.0f;
}

}  // namespace

// --- TextureRegion -------------------------------------------------------------------------------

TextureRegion::TextureRegion() = default;
TextureRegion::TextureRegion(const TextureRegion& other) = default;
TextureRegion& TextureRegion::operator=(const TextureRegion& other) = default;
TextureRegion::~TextureRegion() = default;

TextureRegion::TextureRegion(const char* fileName, float x, float y, float width, float height)
{
    set(fileName, x, y, width, height);
}

TextureRegion::TextureRegion(const char* fileName, const Rect& rect)
{
    set(fileName, rect);
}

void TextureRegion::setTexture(const SharedPtr<Texture>& texture)
{
    m_texture = texture;
}

// Only the texture is dropped; the source rectangle stays.
void TextureRegion::clear()
{
    m_texture.reset();
}

void TextureRegion::set(const char* fileName, float x, float y, float width, float height)
{
    set(fileName, Rect(x, y, width, height));
}

void TextureRegion::set(const char* fileName, const Rect& rect)
{
    // The rectangle is stored before the load. Whatever texture the manager returns, valid or not,
    // ends up in the region.
    m_rect = rect;
    getRenderer()->loadTexture(*this, fileName);
}

void TextureRegion::draw(float x, float y, float depth, int frame, Alignment alignment) const
{
    if (isEmpty()) return;
    alignToAnchor(alignment, m_rect.width, m_rect.height, x, y);
    // The position is rounded to whole pixels after alignment, so the quad lands on the pixel
    // grid.
    x = roundToInt(x);
    y = roundToInt(y);
    // The frames lie side by side, each one region wide. Example: the region (0, 16, 12, 12) at
    // frame 5 samples x 60 to 72 and y 16 to 28.
    const float f = static_cast<float>(frame);
    getRenderer()->drawTexture(x, y, depth, m_rect.width, m_rect.height,
                               GVector2<float>(m_rect.x + f * m_rect.width, m_rect.y),
                               GVector2<float>(m_rect.x + (f + 1.0f) * m_rect.width, m_rect.y + m_rect.height),
                               GColor4<float>(1.0f, 1.0f, 1.0f, 1.0f), m_texture);
}

// --- Renderer2D ----------------------------------------------------------------------------------

Renderer2D::Renderer2D()
{
    // Without a geometry manager, creation waits for the first drawing call, which goes through
    // ensureResources.
    if (getGeometryManager()) {
        ensureResources();
    }
}

Renderer2D::~Renderer2D() = default;

void Renderer2D::ensureResources()
{
    // A valid material marks the whole set as created. Texture batches are not made here;
    // drawTexture creates them per texture.
    if (m_material.isValid()) return;
    GeometryManager* geometry = getGeometryManager();
    Z3D_ENFORCE(geometry, "The 2D renderer needs the geometry manager");
    m_material = SharedPtr<Material>(new Material("UserInterface"));
    m_material->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_material->setShader("TColor");
    SharedPtr<TextureLayer> layer = m_material->getAmbientLayer();
    // Point filtering keeps skin pixels sharp. Wrap addressing lets drawPattern's pixel-sized
    // source rectangle repeat the texture.
    layer->setMagFilter(TEXTUREFILTER_POINT);
    layer->setMinFilter(TEXTUREFILTER_POINT);
    layer->setMipmapFilter(TEXTUREFILTER_POINT);
    layer->setAddressModeU(TEXTUREADDRESS_WRAP);
    layer->setAddressModeV(TEXTUREADDRESS_WRAP);

    m_lineBatch = geometry->createLineList("LineList", 0, 0);
    m_lineBatch->setMaterial(m_material);
    m_lineBatch->createDynamicArrays(COLOR_ARRAYS);
    m_colorBatch = geometry->createTriangleList("ColorSurf", 0, 0);
    m_colorBatch->setMaterial(m_material);
    m_colorBatch->createDynamicArrays(COLOR_ARRAYS);
    // A font set before the writer existed is taken over here; otherwise the font manager's
    // default is used.
    m_textWriter.reset(new TextWriter(m_pendingFont ? m_pendingFont : getFontManager().getDefaultFont()));
}

// These read the screen size on each call, whereas ClipSpace reads it once per operation.
float Renderer2D::toClipX(float x) { return x / getScreenWidth() * 2.0f - 1.0f; }
float Renderer2D::toClipY(float y) { return 1.0f - y / getScreenHeight() * 2.0f; }
float Renderer2D::toClipWidth(float w) { return w / getScreenWidth() * 2.0f; }
float Renderer2D::toClipHeight(float h) { return h / getScreenHeight() * 2.0f; }

void Renderer2D::setFont(Font* font)
{
    if (m_textWriter) {
        m_textWriter->setFont(font);
    } else {
        // The font is held until ensureResources creates the writer with it.
        m_pendingFont = font;
    }
}

Font* Renderer2D::getFont() const
{
    return m_textWriter ? m_textWriter->getFont() : m_pendingFont;
}

TriangleList* Renderer2D::getTextureBatch(const Texture* texture) const
{
    const auto it = m_textureIndex.find(texture);
    // Null for a texture that has never been drawn.
    return it == m_textureIndex.end() ? nullptr : m_textureBatches[it->second].second.get();
}

void Renderer2D::loadTexture(TextureRegion& into, const char* fileName)
{
    TextureManager* textures = getTextureManager();
    Z3D_ENFORCE(textures, "GUI textures need the texture manager");
    SharedPtr<Texture> texture = textures->createTextureFromImage(fileName);
    // Mipmaps are turned off only for a texture that loaded.
    if (texture.isValid()) {
        texture->disableMipmaps();
    }
    into.setTexture(texture);
}

void Renderer2D::appendQuad(Surface& surface, float x, float y, float depth, float width, float height,
                            const std::uint32_t colors[4])
{
    // The corners go top-left, top-right, bottom-right, bottom-left, with y falling in clip space,
    // so the bottom edge is Y - h. The indices form triangles (0,1,2) and (0,2,3). The vertex
    // count is raised here; each caller raises the triangle count.
    const ClipSpace clip;
    const float X = clip.x(x);
    const float Y = clip.y(y);
    const float Z = toClipDepth(depth);
    const float w = clip.w(width);
    const float h = clip.h(height);
    const std::int32_t b = surface.numVertices();
    IndexArray& indices = surface.indices();
    for (std::int32_t offset : {0, 1, 2, 0, 2, 3}) {
        indices.push_back(b + offset);
    }
    VertexArray& positions = surface.vertices();
    positions.push_back(GVector3<float>(X, Y, Z));
    positions.push_back(GVector3<float>(X + w, Y, Z));
    positions.push_back(GVector3<float>(X + w, Y - h, Z));
    positions.push_back(GVector3<float>(X, Y - h, Z));
    ColorArray& packed = surface.colors();
    for (int i = 0; i < 4; ++i) {
        packed.push_back(colors[i]);
    }
    surface.setNumVertices(b + 4);
}

void Renderer2D::makeRoomInColorBatch(int n)
{
    ensureResources();
    // The colour batch is drawn early when n more vertices would pass MAX_VERTICES. The material
    // is shared with the textured pass, so TColor is set again first.
    if (m_colorBatch->numVertices() + n > MAX_VERTICES) {
        m_material->setShader("TColor");
        drawColorBatch();
    }
}

void Renderer2D::makeRoomInLineBatch(int n)
{
    ensureResources();
    // The same as the colour batch, for the line batch.
    if (m_lineBatch->numVertices() + n > MAX_VERTICES) {
        m_material->setShader("TColor");
        drawLineBatch();
    }
}

void Renderer2D::fillRect(float x, float y, float depth, float width, float height, const GColor4<float>& color)
{
    makeRoomInColorBatch(4);
    const std::uint32_t c = packColor(color);
    const std::uint32_t colors[4] = {c, c, c, c};
    appendQuad(*m_colorBatch, x, y, depth, width, height, colors);
    m_colorBatch->setNumTriangles(m_colorBatch->numTriangles() + 2);
}

void Renderer2D::fillGradient(float x, float y, float depth, float width, float height, const Gradient& gradient)
{
    makeRoomInColorBatch(4);
    GColor4<unsigned char> byte1 = toByteColor(gradient.color1);
    GColor4<unsigned char> byte2 = toByteColor(gradient.color2);
    byte1.a = 0;
    byte2.a = 0;
    const std::uint32_t c1 = toARGB(byte1);
    const std::uint32_t c2 = toARGB(byte2);
    std::uint32_t colors[4];
    // With the corner order of appendQuad, GRADIENT_HORIZONTAL gives color1 along the top and
    // color2 along the bottom. GRADIENT_VERTICAL gives color1 on the left and color2 on the right.
    // Any other style puts color1 on the top-left and bottom-right corners.
    switch (gradient.style) {
    case GRADIENT_HORIZONTAL: colors[0] = c1, colors[1] = c1, colors[2] = c2, colors[3] = c2; break;
    case GRADIENT_VERTICAL: colors[0] = c1, colors[1] = c2, colors[2] = c2, colors[3] = c1; break;
    default: colors[0] = c1, colors[1] = c2, colors[2] = c1, colors[3] = c2; break;
    }
    appendQuad(*m_colorBatch, x, y, depth, width, height, colors);
    m_colorBatch->setNumTriangles(m_colorBatch->numTriangles() + 2);
}

void Renderer2D::drawLine(float x1, float y1, float depth, float x2, float y2, const GColor4<float>& color)
{
    makeRoomInLineBatch(2);
    const ClipSpace clip;
    const float Z = toClipDepth(depth);
    const std::int32_t b = m_lineBatch->numVertices();
    m_lineBatch->indices().push_back(b);
    m_lineBatch->indices().push_back(b + 1);
    m_lineBatch->vertices().push_back(GVector3<float>(clip.x(x1), clip.y(y1), Z));
    m_lineBatch->vertices().push_back(GVector3<float>(clip.x(x2), clip.y(y2), Z));
    const std::uint32_t c = packColor(color);
    m_lineBatch->colors().push_back(c);
    m_lineBatch->colors().push_back(c);
    m_lineBatch->setNumVertices(b + 2);
    m_lineBatch->setNumLines(m_lineBatch->numLines() + 1);
}

void Renderer2D::drawOutline(float x, float y, float depth, float width, float height, const Outline& outline)
{
    // Any other outline style draws nothing.
    if (outline.style != OUTLINE_CONTINUOUS && outline.style != OUTLINE_STIPPLED) return;
    const ClipSpace clip;
    const float X = clip.x(x);
    const float Y = clip.y(y);
    const float Z = toClipDepth(depth);
    const float w = clip.w(width);
    const float h = clip.h(height);
    const std::uint32_t c = packColor(outline.color);
    if (outline.style == OUTLINE_CONTINUOUS) {
        makeRoomInLineBatch(4);
        LineList& lines = *m_lineBatch;
        const std::int32_t b = lines.numVertices();
        // The index pairs give the top, right, bottom and left edges as four separate lines.
        for (std::int32_t offset : {0, 1, 1, 2, 2, 3, 3, 0}) {
            lines.indices().push_back(b + offset);
        }
        lines.vertices().push_back(GVector3<float>(X, Y, Z));
        lines.vertices().push_back(GVector3<float>(X + w, Y, Z));
        lines.vertices().push_back(GVector3<float>(X + w, Y - h, Z));
        lines.vertices().push_back(GVector3<float>(X, Y - h, Z));
        for (int i = 0; i < 4; ++i) lines.colors().push_back(c);
        lines.setNumVertices(b + 4);
        lines.setNumLines(lines.numLines() + 4);
    } else if (outline.style == OUTLINE_STIPPLED) {
        // Non-finite values would otherwise feed the dash counts and loop bounds below.
        if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(w) || !std::isfinite(h)) return;
        // The period u is 5 pixels converted with the width scale and serves both directions. Each
        // dash is 2 pixels long on its own axis.
        const float u = clip.w(5.0f);
        const float dashX = clip.w(2.0f);
        const float dashY = clip.h(2.0f);
        // Only the dashes that can be seen: a huge panel costs what a screen-sized one does.
        const double n = std::ceil(double(w) / double(u));
        const double m = std::ceil(double(h) / double(u));
        double firstX = 0.0, lastX = 0.0, firstY = 0.0, lastY = 0.0;
        visibleDashes(X, u, n, false, firstX, lastX);
        visibleDashes(Y, u, m, true, firstY, lastY);
        // An edge gets dashes only when its own line lies in the clip range, so a top edge above
        // the screen adds none.
        const bool top = onScreen(Y);
        const bool bottom = onScreen(Y - h);
        const bool left = onScreen(X);
        const bool right = onScreen(X + w);
        auto dash = [&](float x1, float y1, float x2, float y2) {
            // Each dash checks for room, so a long outline can flush the line batch partway
            // through.
            makeRoomInLineBatch(2);
            LineList& lines = *m_lineBatch;
            const std::int32_t b = lines.numVertices();
            lines.indices().push_back(b);
            lines.indices().push_back(b + 1);
            lines.vertices().push_back(GVector3<float>(x1, y1, Z));
            lines.vertices().push_back(GVector3<float>(x2, y2, Z));
            lines.colors().push_back(c);
            lines.colors().push_back(c);
            lines.setNumVertices(b + 2);
            lines.setNumLines(lines.numLines() + 1);
        };
        for (double i = firstX; (top || bottom) && i < lastX; ++i) {
            const float start = static_cast<float>(X + i * u);
            // The last dash is cut so it ends at the corner.
            const float end = std::min(start + dashX, X + w);
            if (top) dash(start, Y, end, Y);
            if (bottom) dash(start, Y - h, end, Y - h);
        }
        for (double i = firstY; (left || right) && i < lastY; ++i) {
            const float start = static_cast<float>(Y - i * u);
            // Dashes on the sides run downward and stop at the bottom edge.
            const float end = std::max(start - dashY, Y - h);
            if (left) dash(X, start, X, end);
            if (right) dash(X + w, start, X + w, end);
        }
    }
}

void Renderer2D::drawTexture(float x, float y, float depth, float width, float height,
                             const GVector2<float>& sourceTopLeft, const GVector2<float>& sourceBottomRight,
                             const GColor4<float>& tint, const SharedPtr<Texture>& texture)
{
    assert(texture.isValid());
    // Debug builds stop at the assert; other builds skip the quad.
    if (!texture.isValid()) return;
    // The textured pass leaves the scissor test off, so a clipping rectangle in force cuts the
    // quad here, its texture coordinates with it.
    GVector2<float> sourceA = sourceTopLeft, sourceB = sourceBottomRight;
    if (!m_clipStack.empty() && m_clipStack.back().clipped && width > 0.0f && height > 0.0f) {
        const FloatRect& clip = m_clipStack.back().rect;
        const float left = std::max(x, clip.left), right = std::min(x + width, clip.right);
        const float top = std::max(y, clip.top), bottom = std::min(y + height, clip.bottom);
        if (right <= left || bottom <= top) return;
        // Example: a 20-pixel quad at x 90 with source x 0 to 20, clipped at left 100, gets du =
        // 1. Source x becomes 10 to 20 and the width 10.
        const float du = (sourceBottomRight.x - sourceTopLeft.x) / width;
        const float dv = (sourceBottomRight.y - sourceTopLeft.y) / height;
        sourceA = GVector2<float>(sourceTopLeft.x + (left - x) * du, sourceTopLeft.y + (top - y) * dv);
        sourceB = GVector2<float>(sourceTopLeft.x + (right - x) * du, sourceTopLeft.y + (bottom - y) * dv);
        x = left;
        y = top;
        width = right - left;
        height = bottom - top;
    }
    ensureResources();
    float texWidth = 1.0f, texHeight = 1.0f;
    // Only a Texture2D supplies a size. Any other texture counts as 1 x 1, so its source
    // coordinates are used directly as UVs.
    if (const auto* flat = dynamic_cast<const Texture2D*>(texture.get())) {
        texWidth = static_cast<float>(std::max(flat->width(), 1));
        texHeight = static_cast<float>(std::max(flat->height(), 1));
    }
    // Skins draw many pieces from one texture in a row: remember the last batch.
    if (m_lastTexture != texture.get()) {
        // m_textureIndex maps a texture to its slot in m_textureBatches. Each batch keeps its
        // texture and stays for the renderer's lifetime.
        auto found = m_textureIndex.find(texture.get());
        if (found == m_textureIndex.end()) {
            SharedPtr<TriangleList> batch = getGeometryManager()->createTriangleList("UITexSurf", 0, 0);
            batch->setMaterial(m_material);
            batch->createDynamicArrays(TEXTURE_ARRAYS);
            found = m_textureIndex.emplace(texture.get(), m_textureBatches.size()).first;
            m_textureBatches.emplace_back(texture, batch);
        }
        m_lastTexture = texture.get();
        m_lastBatch = found->second;
    }
    TriangleList& batch = *m_textureBatches[m_lastBatch].second;
    // A full batch is drawn with its texture right away, before the new quad goes in.
    if (batch.numVertices() + 4 > MAX_VERTICES) {
        drawTextureBatch(texture, batch);
    }
    GColor4<unsigned char> byteTint = toByteColor(tint);
    // The tint's alpha is forced to 255.
    byteTint.a = 255;
    const std::uint32_t c = toARGB(byteTint);
    const std::uint32_t colors[4] = {c, c, c, c};
    appendQuad(batch, x, y, depth, width, height, colors);
    batch.setNumTriangles(batch.numTriangles() + 2);
    // Source pixels become UVs through division by the texture size. Example: x 64 on a 256-wide
    // texture gives 0.25.
    const float uA = sourceA.x / texWidth, vA = sourceA.y / texHeight;
    const float uB = sourceB.x / texWidth, vB = sourceB.y / texHeight;
    Vector2Array& uv = batch.uvCoords(0);
    uv.push_back(GVector2<float>(uA, vA));
    uv.push_back(GVector2<float>(uB, vA));
    uv.push_back(GVector2<float>(uB, vB));
    uv.push_back(GVector2<float>(uA, vB));
}

void Renderer2D::drawPattern(float x, float y, float depth, float width, float height, const Pattern& pattern)
{
    // The source runs from 0 to the drawn size in pixels, so with wrap addressing the texture
    // repeats every texture-width by texture-height pixels.
    drawTexture(x, y, depth, width, height, GVector2<float>(0.0f, 0.0f), GVector2<float>(width, height),
                pattern.color, pattern.texture);
}

void Renderer2D::drawBorderedTexture(float x, float y, float depth, float width, float height, float L, float T,
                                     float R, float B, float sx, float sy, float sw, float sh,
                                     const SharedPtr<Texture>& texture, BoxStyle* centreStyle, bool hollow)
{
    assert(0 <= B);
    assert(0 <= T);
    assert(0 <= L);
    assert(0 <= R);
    const GColor4<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    using V = GVector2<float>;
    struct Piece
    {
        float x, y, w, h;
        V a, b;
    };
    // The first four pieces are the corners; then come the top, left, right and bottom edges,
    // which stretch the middle of the source cell. Example: with Panel's 7 x 7 cell and 2-pixel
    // borders, each corner is 2 x 2 and the top edge samples cell x 2 to 5 stretched to width - 4.
    const Piece pieces[8] = {
        {x, y, L, T, V(sx, sy), V(sx + L, sy + T)},
        {x + width - R, y, R, T, V(sx + sw - R, sy), V(sx + sw, sy + T)},
        {x, y + height - B, L, B, V(sx, sy + sh - B), V(sx + L, sy + sh)},
        {x + width - R, y + height - B, R, B, V(sx + sw - R, sy + sh - B), V(sx + sw, sy + sh)},
        {x + L, y, width - R - L, T, V(sx + L, sy), V(sx + sw - R, sy + T)},
        {x, y + T, L, height - T - B, V(sx, sy + T), V(sx + L, sy + sh - B)},
        {x + width - R, y + T, R, height - T - B, V(sx + sw - R, sy + T), V(sx + sw, sy + sh - B)},
        {x + L, y + height - B, width - L - R, B, V(sx + L, sy + sh - B), V(sx + sw - R, sy + sh)},
    };
    for (const Piece& p : pieces) {
        drawTexture(p.x, p.y, depth, p.w, p.h, p.a, p.b, white, texture);
    }
    // A hollow box, or a null centre style, leaves the middle undrawn.
    if (!hollow && centreStyle) {
        centreStyle->draw(x + L, y + T, depth, width - L - R, height - T - B);
    }
}

void Renderer2D::drawText(float x, float y, float depth, Alignment alignment, const std::string& text,
                          const GColor4<float>& color)
{
    ensureResources();
    Font* font = m_textWriter->getFont();
    // Without a font, the size is zero and the alignment leaves the point unchanged.
    const float h = font ? font->getHeight() : 0.0f;
    const float w = font ? font->getTextWidth(text) : 0.0f;
    alignToAnchor(alignment, w, h, x, y);
    drawTextAt(x, y, depth, text, color);
}

void Renderer2D::drawTextAt(float x, float y, float depth, const std::string& text, const GColor4<float>& color)
{
    ensureResources();
    // Only red, green and blue reach the writer; the colour's alpha is not passed.
    m_textWriter->setColor(color.r, color.g, color.b);
    m_textWriter->setDepth(toClipDepth(depth));
    m_textWriter->setPosition(x, y);
    m_textWriter->write(text);
}

void Renderer2D::setClipRect(float x, float y, float width, float height)
{
    // Sizes come from layouts and styles: empty or not-a-number areas set nothing.
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(x) || !std::isfinite(y)) return;
    const Config& config = getConfig();
    const float screenWidth = static_cast<float>(config.displayMode.width);
    const float screenHeight = static_cast<float>(config.displayMode.height);
    const float left = std::clamp(x, 0.0f, screenWidth);
    const float top = std::clamp(y, 0.0f, screenHeight);
    const float right = std::clamp(x + width, 0.0f, screenWidth);
    const float bottom = std::clamp(y + height, 0.0f, screenHeight);
    // The rectangle is clamped to the display, and less than one pixel left in either direction
    // sets nothing.
    if (right - left < 1.0f || bottom - top < 1.0f) return;
    RenderContextBase* context = getRenderContext();
    if (!context) return;
    try {
        context->setScissorRect(FloatRect(left, top, right, bottom));
    } catch (ExceptionBase&) {
        assert(!"setScissorRect failed");
    }
}

void Renderer2D::setClipping(bool on)
{
    if (RenderContextBase* context = getRenderContext()) {
        context->setScissorEnabled(on);
    }
}

void Renderer2D::applyClip() const
{
    RenderContextBase* context = getRenderContext();
    if (!context) return;
    // Only the top of the stack counts; an empty stack means unclipped.
    const bool clipped = !m_clipStack.empty() && m_clipStack.back().clipped;
    // The colour and font passes switch the scissor test on by themselves: unclipped, the
    // rectangle is the whole display.
    const Config& config = getConfig();
    const FloatRect display(0.0f, 0.0f, static_cast<float>(config.displayMode.width),
                            static_cast<float>(config.displayMode.height));
    try {
        context->setScissorRect(clipped ? m_clipStack.back().rect : display);
        context->setScissorEnabled(clipped);
    } catch (ExceptionBase&) {
        assert(!"setScissorRect failed");
    }
}

void Renderer2D::pushClipRect(float x, float y, float width, float height)
{
    // Batched geometry is drawn before the scissor changes, so it is clipped by the rectangle in
    // force when it was drawn.
    flush();
    const ClipEntry outer = m_clipStack.empty() ? ClipEntry{false, FloatRect()} : m_clipStack.back();
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) ||
        !std::isfinite(height)) {
        // An invalid rectangle repeats the outer entry, so the matching pop stays balanced.
        m_clipStack.push_back(outer);
        applyClip();
        return;
    }
    const Config& config = getConfig();
    FloatRect bounds(0.0f, 0.0f, static_cast<float>(config.displayMode.width),
                     static_cast<float>(config.displayMode.height));
    // Nested rectangles are cut to the outer one. Example: outer (0, 0, 100, 100), then a push at
    // x 80.5 with width 50 gives left 80 and right 100.
    if (outer.clipped) bounds = outer.rect;
    // Whole pixels, as the scissor takes them; an empty result clips everything away.
    const float left = std::clamp(std::floor(x), bounds.left, bounds.right);
    const float top = std::clamp(std::floor(y), bounds.top, bounds.bottom);
    // Right is never below left and bottom never above top. A rectangle outside the outer one
    // therefore collapses to zero size.
    const float right = std::clamp(std::floor(x + width), left, bounds.right);
    const float bottom = std::clamp(std::floor(y + height), top, bounds.bottom);
    m_clipStack.push_back(ClipEntry{true, FloatRect(left, top, right, bottom)});
    applyClip();
}

void Renderer2D::pushUnclipped()
{
    flush();
    // An unclipped entry lets drawing leave the parent's rectangle until it is popped.
    m_clipStack.push_back(ClipEntry{false, FloatRect()});
    applyClip();
}

void Renderer2D::popClipRect()
{
    flush();
    assert(!m_clipStack.empty());
    // Popping an empty stack stops at the assert in debug builds and only reapplies the scissor in
    // other builds.
    if (!m_clipStack.empty()) m_clipStack.pop_back();
    applyClip();
}

void Renderer2D::resetClipping()
{
    // Unlike push and pop, this does not flush first.
    m_clipStack.clear();
    applyClip();
}

void Renderer2D::drawBatch(Surface& surface)
{
    Renderer* renderer = Zelk3D::getRenderer();
    Z3D_ENFORCE(renderer, "The 2D renderer draws through the renderer");
    ++m_drawCalls;
    // Each batch counts as one draw call plus its vertex count divided by four as quads.
    m_quads += surface.numVertices() / 4;
    renderer->renderOverlay(surface);
    // The surface is emptied for reuse.
    surface.reset();
}

void Renderer2D::drawColorBatch()
{
    if (m_colorBatch->numVertices() > 0) {
        m_colorBatch->invalidateArrays(COLOR_ARRAYS);
        drawBatch(*m_colorBatch);
    }
}

void Renderer2D::drawLineBatch()
{
    if (m_lineBatch->numVertices() > 0) {
        m_lineBatch->invalidateArrays(COLOR_ARRAYS);
        drawBatch(*m_lineBatch);
    }
}

void Renderer2D::drawTextureBatch(const SharedPtr<Texture>& texture, TriangleList& batch)
{
    const std::string shader = m_material->getShader();
    m_material->setShader("Interface");
    batch.invalidateArrays(TEXTURE_ARRAYS);
    m_material->setLayerTexture(MAPTYPE_AMBIENT, texture);
    drawBatch(batch);
    // The shader in use before the textured draw is restored.
    m_material->setShader(shader);
}

void Renderer2D::flush()
{
    // Nothing was ever drawn when the batches do not exist yet.
    if (!m_material.isValid()) return;
    // Within one flush the batches go out in this fixed order: colour fills, lines, texture
    // batches in order of creation, then text. The order of the drawing calls does not change it.
    m_material->setShader("TColor");
    drawColorBatch();
    drawLineBatch();
    m_material->setShader("Interface");
    for (auto& [texture, batch] : m_textureBatches) {
        if (batch->numVertices() == 0) continue;
        batch->invalidateArrays(TEXTURE_ARRAYS);
        m_material->setLayerTexture(MAPTYPE_AMBIENT, texture);
        drawBatch(*batch);
    }
    // An empty glyph batch draws nothing: skip its overlay call.
    if (m_textWriter->getSurface()->numVertices() > 0) {
        ++m_drawCalls;
        m_quads += m_textWriter->getSurface()->numVertices() / 4;
        m_textWriter->flush();
    }
}

}  // namespace Zelk3D::GUI
