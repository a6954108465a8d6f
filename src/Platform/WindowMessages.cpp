// SDL's events translated into window messages, the window procedures, and the posted quit.
#include "Platform/WindowMessages.h"

#include "Platform/NativeWindow.h"

#include <SDL.h>

#include <map>

namespace Zelk3D::Platform {
namespace {

// Never destroyed: windows owned by objects that die at process exit (the engine singleton)
// still leave this table after every function-local static is gone.
std::map<NativeWindow*, WindowProcedure>& procedures()
{
    static auto* table = new std::map<NativeWindow*, WindowProcedure>;
    return *table;
}

// Set by postQuitMessage and cleared by peekMessage when it hands out WM_QUIT, so each post yields
// at most one WM_QUIT.
bool g_quitPosted = false;
int g_quitCode = 0;

NativeWindow* windowOfId(std::uint32_t id)
{
    // A linear search over the registered windows only: events for a window without a procedure
    // find nothing and are dropped.
    for (const auto& entry : procedures()) {
        if (entry.first->windowId() == id) return entry.first;
    }
    return nullptr;
}

// The window that gets messages not tied to one window (SDL's quit event).
NativeWindow* mainWindow()
{
    // std::map orders by pointer, so this is the registered window with the lowest address; with
    // one window it is that window.
    return procedures().empty() ? nullptr : procedures().begin()->first;
}

WPARAM virtualKey(SDL_Keycode key)
{
    // SDL's letter keycodes are lowercase ASCII while virtual keys are uppercase: SDLK_a gives
    // 'A'. Digit keycodes already equal ASCII '0' to '9'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>(key - SDLK_a + 'A');
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>(key);
    // SDL's F1 to F12 keycodes are consecutive, so F5 gives VK_F1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WPARAM>(VK_F1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    // Keys without a mapping still make key messages, with a virtual key of 0.
    default: return 0;
    }
}

WPARAM buttonFlags(std::uint32_t state)
{
    WPARAM flags = 0;
    if (state & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (state & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    return flags;
}

LPARAM position(int x, int y)
{
    // Windows packs positions as 16-bit words: a point left of or above the window wraps.
    return makeLParam(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

bool anotherMotionWaits(std::uint32_t windowId)
{
    SDL_Event next;
    // Only looks at the first pending motion event, without removing it from the queue.
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1 &&
           next.motion.windowID == windowId;
}

// The message of one event; false for events a window does not see.
bool translate(const SDL_Event& event, WindowMessage& message)
{
    switch (event.type) {
    case SDL_QUIT:
        // A close request from outside (the desktop, SIGINT, SIGTERM): the window's own close.
        message.window = mainWindow();
        if (!message.window) {
            // With no window to close, the quit is posted instead; peekMessage notices it after
            // this event and returns WM_QUIT.
            postQuitMessage(0);
            return false;
        }
        message.message = WM_CLOSE;
        return true;
    case SDL_WINDOWEVENT:
        message.window = windowOfId(event.window.windowID);
        if (!message.window) return false;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            message.message = WM_CLOSE;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.message = WM_SIZE;
            message.wParam = SIZE_RESTORED;
            // The size is read from the window itself rather than from the event, and each side is
            // cut to 16 bits.
            message.lParam = makeLParam(static_cast<std::uint16_t>(message.window->clientWidth()),
                                        static_cast<std::uint16_t>(message.window->clientHeight()));
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            message.message = WM_SIZE;
            message.wParam = SIZE_MINIMIZED;
            message.lParam = 0;
            return true;
        default:
            return false;
        }
    case SDL_MOUSEMOTION:
        message.window = windowOfId(event.motion.windowID);
        // A motion event is dropped while a later one for the same window waits, so a burst of
        // moves yields only its last position.
        if (!message.window || anotherMotionWaits(event.motion.windowID)) return false;
        message.message = WM_MOUSEMOVE;
        message.wParam = buttonFlags(event.motion.state);
        message.lParam = position(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        message.window = windowOfId(event.button.windowID);
        if (!message.window) return false;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: message.message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message.message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message.message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return false;
        }
        // The button flags come from SDL's mouse state at translation time, not from the event.
        message.wParam = buttonFlags(SDL_GetMouseState(nullptr, nullptr));
        message.lParam = position(event.button.x, event.button.y);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        message.window = windowOfId(event.wheel.windowID);
        // A purely horizontal scroll, with y of 0, makes no message.
        if (!message.window || event.wheel.y == 0) return false;
        int y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        // Positive: away from the user. The position is on the screen, as Windows gives it.
        const std::int16_t delta = static_cast<std::int16_t>(y * WHEEL_DELTA);
        int screenX = 0, screenY = 0;
        // The global state gives desktop coordinates rather than window ones.
        SDL_GetGlobalMouseState(&screenX, &screenY);
        message.message = WM_MOUSEWHEEL;
        // The delta goes in the high word; the low word, the key and button flags, stays 0.
        message.wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
        message.lParam = position(screenX, screenY);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        message.window = windowOfId(event.key.windowID);
        // A key event for no registered window goes to the main window.
        if (!message.window) message.window = mainWindow();
        if (!message.window) return false;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // With Alt held, the SYSKEY messages are used.
        message.message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        message.wParam = virtualKey(event.key.keysym.sym);
        // Repeat count 1, the scan code in bits 16 to 23, the Alt flag in bit 29.
        message.lParam = static_cast<LPARAM>(1u | ((static_cast<std::uint32_t>(event.key.keysym.scancode) & 0xFF) << 16) |
                                             (alt ? (1u << 29) : 0u));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

void setWindowProcedure(NativeWindow* window, WindowProcedure procedure)
{
    // A null procedure unregisters the window; a new one replaces any earlier one.
    if (procedure) {
        procedures()[window] = procedure;
    } else {
        procedures().erase(window);
    }
}

bool peekMessage(WindowMessage& message)
{
    // A posted quit comes before any pending SDL event.
    if (g_quitPosted) {
        g_quitPosted = false;
        message = WindowMessage{};
        message.message = WM_QUIT;
        message.wParam = static_cast<WPARAM>(g_quitCode);
        return true;
    }
    // Without SDL's event subsystem, only a posted quit can be delivered.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_Event event;
    // Events that do not translate are removed from SDL's queue and lost; polling goes on until
    // one translates or the queue is empty.
    while (SDL_PollEvent(&event)) {
        WindowMessage translated;
        if (translate(event, translated)) {
            message = translated;
            return true;
        }
        if (g_quitPosted) {
            // The recursive call finds g_quitPosted set and returns WM_QUIT at once.
            return peekMessage(message);
        }
    }
    return false;
}

LRESULT dispatchMessage(const WindowMessage& message)
{
    // A message with no window, or for a window without a procedure, is answered with 0.
    if (!message.window) return 0;
    const auto found = procedures().find(message.window);
    if (found == procedures().end()) return 0;
    return found->second(message.window, message.message, message.wParam, message.lParam);
}

void postQuitMessage(int exitCode)
{
    // A later post overwrites the exit code; only one quit is ever pending.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

bool quitPosted(int* exitCode)
{
    // Unlike peekMessage, this leaves the posted quit pending.
    if (exitCode && g_quitPosted) *exitCode = g_quitCode;
    return g_quitPosted;
}

LRESULT defWindowProc(NativeWindow*, std::uint32_t, WPARAM, LPARAM)
{
    // The default procedure handles nothing and answers 0 to every message.
    return 0;
}

}  // namespace Zelk3D::Platform
