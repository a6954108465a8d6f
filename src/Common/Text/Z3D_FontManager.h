// The process-wide font manager: the registered fonts and the default font "verdana".
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Text/Z3D_Font.h"

#include <string>
#include <vector>

namespace Zelk3D {

class FontManager
{
public:
    // Creates the default font "verdana" with 16 cells per row; nothing is loaded.
    FontManager();
    // Unloads every font, then deletes the registered ones.
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Takes ownership and appends; duplicates are not checked.
    void cacheFont(Font* font);
    // The first registered font of exactly that name, or null. The default font is not searched.
    Font* getFont(const std::string& name) const;
    Font* getDefaultFont() const { return m_defaultFont.get(); }

    // Every registered font in order, then the default font.
    void loadFonts();
    void unloadFonts();

private:
    std::vector<Font*> m_fonts;
    ScopedPtr<Font> m_defaultFont;
};

}  // namespace Zelk3D
