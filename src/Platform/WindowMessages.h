// The window layer's messages: SDL's events turned into the messages a window procedure expects
// (mouse, keys, size, close, quit), the procedure each window is given, and the quit message
// that ends the program's loop. SDL turns SIGINT and SIGTERM into its quit event, which reaches
// the procedure as a close.
#pragma once

#include <cstdint>

namespace Zelk3D::Platform {

class NativeWindow;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Message numbers, as the window procedure knows them.
enum : std::uint32_t {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
};

// WM_SIZE kinds (wParam).
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Mouse button flags of mouse messages (wParam).
enum : WPARAM { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_MBUTTON = 0x10 };

// Virtual-key codes of key messages (wParam); letters and digits are their upper-case ASCII.
enum : WPARAM {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26,
    VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_F1 = 0x70, VK_F4 = 0x73, VK_F12 = 0x7B,
};

// One notch of the mouse wheel.
constexpr int WHEEL_DELTA = 120;

constexpr LPARAM makeLParam(std::uint16_t low, std::uint16_t high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}
constexpr std::uint16_t loWord(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t hiWord(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }

struct WindowMessage
{
    NativeWindow* window = nullptr;  // null for WM_QUIT
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using WindowProcedure = LRESULT (*)(NativeWindow* window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

// Gives the window its procedure (null takes it away); messages for a window without one are
// taken and dropped. The window must take its procedure away before it dies.
void setWindowProcedure(NativeWindow* window, WindowProcedure procedure);

// Takes the next message: a posted quit first, then SDL's events translated one by one (events
// that mean nothing to a window are skipped; a mouse move followed by another is dropped, as
// Windows merges them). False when nothing is waiting.
bool peekMessage(WindowMessage& message);

// Calls the procedure of the message's window; 0 when it has none (WM_QUIT included).
LRESULT dispatchMessage(const WindowMessage& message);

// Asks for a WM_QUIT message with that exit code (wParam); peekMessage hands it out once.
void postQuitMessage(int exitCode);

// True while a quit is waiting, with its exit code.
bool quitPosted(int* exitCode = nullptr);

// What a window does with a message it leaves alone: nothing, 0.
LRESULT defWindowProc(NativeWindow* window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace Zelk3D::Platform
