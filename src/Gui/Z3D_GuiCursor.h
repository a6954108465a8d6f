// The toolkit's mouse cursor: a shape that a platform cursor object makes current when the
// hovered widget's cursor changes.
#pragma once

namespace Zelk3D::GUI {

enum CursorShape {
    CURSOR_ARROW, CURSOR_APPSTARTING, CURSOR_CROSS, CURSOR_HAND, CURSOR_IBEAM, CURSOR_SIZEALL,
    CURSOR_SIZENESW, CURSOR_SIZENS, CURSOR_SIZENWSE, CURSOR_SIZEWE, CURSOR_UPARROW,
    CURSOR_SHAPE_COUNT
};

class Cursor
{
public:
    explicit Cursor(int shape) : m_shape(shape) {}
    virtual ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Makes this shape the current mouse cursor; throws for a shape outside 0 to 10.
    virtual void apply() = 0;

    void setShape(int shape) { m_shape = shape; }
    int getShape() const { return m_shape; }

    // A new platform cursor object of the shape; the caller owns it.
    static Cursor* create(int shape);
    // The process's shared cursor object of a shape 0 to 10, made on first use; null otherwise.
    static Cursor* shared(int shape);

private:
    int m_shape;
};

}  // namespace Zelk3D::GUI
