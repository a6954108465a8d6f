// The fixed key-to-character table; there is no keyboard-layout lookup.
#include "Base/Z3D_KeyCodes.h"

namespace Zelk3D {
namespace {

// The characters one key types without and with shift; 0 in either means the key types nothing in
// that state.
struct KeyChars
{
    char plain;
    char shifted;
};

// Indexed by key code; keys without a character are { 0, 0 }.
constexpr KeyChars makeEntry(std::int32_t key)
{
    // A digit key's character is '0' plus the key code, and its shifted one is shiftedDigits at
    // the key code, so a digit key with code 3 gives '3' and '#'.
    if (key >= KEY_0 && key <= KEY_9) {
        constexpr char shiftedDigits[] = ")!@#$%^&*(";
        return { static_cast<char>('0' + key), shiftedDigits[key] };
    }
    switch (key) {
    case KEY_A: return { 'a', 'A' };
    case KEY_B: return { 'b', 'B' };
    case KEY_C: return { 'c', 'C' };
    case KEY_D: return { 'd', 'D' };
    case KEY_E: return { 'e', 'E' };
    case KEY_F: return { 'f', 'F' };
    case KEY_G: return { 'g', 'G' };
    case KEY_H: return { 'h', 'H' };
    case KEY_I: return { 'i', 'I' };
    case KEY_J: return { 'j', 'J' };
    case KEY_K: return { 'k', 'K' };
    case KEY_L: return { 'l', 'L' };
    case KEY_M: return { 'm', 'M' };
    case KEY_N: return { 'n', 'N' };
    case KEY_O: return { 'o', 'O' };
    case KEY_P: return { 'p', 'P' };
    case KEY_Q: return { 'q', 'Q' };
    case KEY_R: return { 'r', 'R' };
    case KEY_S: return { 's', 'S' };
    case KEY_T: return { 't', 'T' };
    case KEY_U: return { 'u', 'U' };
    case KEY_V: return { 'v', 'V' };
    case KEY_W: return { 'w', 'W' };
    case KEY_X: return { 'x', 'X' };
    case KEY_Y: return { 'y', 'Y' };
    case KEY_Z: return { 'z', 'Z' };
    case KEY_ADD: return { '=', '+' };
    case KEY_APOSTROPHE: return { '\'', '~' };
    case KEY_BACK: return { 8, 8 };
    case KEY_BACKSLASH: return { '\\', '|' };
    case KEY_COLON: return { ':', ':' };
    case KEY_COMMA: return { ',', '<' };
    case KEY_DELETE: return { 127, 127 };
    case KEY_DIVIDE: return { '/', '/' };
    case KEY_EQUALS: return { '=', '+' };
    case KEY_LBRACKET: return { '[', '[' };
    case KEY_MINUS: return { '-', '_' };
    case KEY_NUMPADCOMMA: return { ',', ',' };
    case KEY_NUMPADEQUALS: return { '=', '=' };
    case KEY_PERIOD: return { '.', '>' };
    case KEY_RBRACKET: return { ']', '}' };
    // Return has no shifted character, so keyToChar with shift gives 0 for it.
    case KEY_RETURN: return { 10, 0 };
    case KEY_SEMICOLON: return { ';', ';' };
    case KEY_SLASH: return { '/', '?' };
    case KEY_SPACE: return { ' ', ' ' };
    default: return { 0, 0 };
    }
}

// Wraps the array so that the constexpr makeTable can build it and return it by value.
struct KeyTable
{
    // One entry per code from 0 to KEY_UNKNOWN, the range keyToChar accepts.
    KeyChars entries[KEY_UNKNOWN + 1];
};

constexpr KeyTable makeTable()
{
    // Value-initialized, so every entry is { 0, 0 } before the loop fills it.
    KeyTable table{};
    for (std::int32_t key = 0; key <= KEY_UNKNOWN; ++key) {
        table.entries[key] = makeEntry(key);
    }
    return table;
}

// Computed while compiling, so lookups need no start-up work and depend on no initialization
// order.
constexpr KeyTable keyTable = makeTable();

}  // namespace

char keyToChar(std::int32_t key, bool shift)
{
    // Negative codes and codes above KEY_UNKNOWN fall outside the table and type nothing.
    if (key < 0 || key > KEY_UNKNOWN) {
        return 0;
    }
    const KeyChars& chars = keyTable.entries[key];
    return shift ? chars.shifted : chars.plain;
}

}  // namespace Zelk3D
