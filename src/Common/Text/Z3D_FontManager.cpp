// The font manager, reached through getFontManager.
#include "Common/Text/Z3D_FontManager.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"

namespace Zelk3D {

// The default font is held apart from m_fonts by its own ScopedPtr, so getFont never returns it
// and the destructor's delete loop leaves it to that member.
FontManager::FontManager() : m_defaultFont(Font::createFont("verdana", 16)) {}

FontManager::~FontManager()
{
    // Unloading runs before the deletes, so every font, the default one included, releases its
    // texture while the font object still exists.
    unloadFonts();
    for (Font* font : m_fonts) {
        delete font;
    }
}

void FontManager::cacheFont(Font* font)
{
    // The font must be non-null, since its name is read for the log before it is stored.
    logMessage("Caching font: " + font->getName());
    m_fonts.push_back(font);
}

Font* FontManager::getFont(const std::string& name) const
{
    for (Font* font : m_fonts) {
        if (font->getName() == name) {
            return font;
        }
    }
    return nullptr;
}

void FontManager::loadFonts()
{
    for (Font* font : m_fonts) {
        font->load();
    }
    m_defaultFont->load();
}

void FontManager::unloadFonts()
{
    for (Font* font : m_fonts) {
        font->unload();
    }
    m_defaultFont->unload();
}

FontManager& getFontManager()
{
    // A function-local static: the first call builds the manager and creates the default font, and
    // destruction at program exit unloads and deletes every registered font.
    static FontManager manager;
    return manager;
}

}  // namespace Zelk3D
