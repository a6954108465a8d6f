// System cursors on SDL.
#include "Platform/SystemCursors.h"

#include "Platform/PlatformLog.h"

#include <SDL.h>

#include <array>

namespace Zelk3D::Platform {

struct SystemCursor
{
    int shape;
    SDL_Cursor* sdl;  // null where the video driver has no cursors
};

namespace {

constexpr SDL_SystemCursor kShapes[] = {
    SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZEALL,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_SIZEWE,
    // SDL has no up arrow; the arrow stands in for it.
    SDL_SYSTEM_CURSOR_ARROW,
};
constexpr int kShapeCount = static_cast<int>(sizeof(kShapes) / sizeof(kShapes[0]));

std::array<SystemCursor*, kShapeCount> g_cursors{};
int g_current = -1;
bool g_warned = false;

}  // namespace

SystemCursor* loadSystemCursor(int shape)
{
    if (shape < 0 || shape >= kShapeCount) {
        return nullptr;
    }
    if (!g_cursors[shape]) {
        SDL_Cursor* sdl = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_CreateSystemCursor(kShapes[shape]) : nullptr;
        if (!sdl && !g_warned) {
            g_warned = true;
            platformLog("Warning: the video driver has no system cursors; cursor changes are not shown");
        }
        g_cursors[shape] = new SystemCursor{shape, sdl};
    }
    return g_cursors[shape];
}

void setCursor(SystemCursor* cursor)
{
    // SDL keeps the shown flag without a video driver's cursor support, so hiding is observable
    // offscreen too; asking only on a change keeps the per-frame call cheap.
    const int wanted = cursor ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != wanted) {
        SDL_ShowCursor(wanted);
    }
    if (!cursor) return;
    if (cursor->sdl) SDL_SetCursor(cursor->sdl);
    g_current = cursor->shape;
}

bool cursorShown()
{
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

int systemCursorShape(const SystemCursor* cursor)
{
    return cursor ? cursor->shape : -1;
}

int currentCursorShape()
{
    return g_current;
}

}  // namespace Zelk3D::Platform
