// The console's panel, line buffer, key handling, commands and drawing.
#include "Common/Text/Z3D_Console.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_KeyCodes.h"
#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_TextureManager.h"

namespace Zelk3D {

Console::Console()
{
    GeometryManager* geometry = getGeometryManager();
    Z3D_ENFORCE(geometry, "The console needs the geometry manager");
    m_quad = geometry->createQuad("ConsoleQuad", 1.0f, 0.5f, true);
    Matrix4f transform = Matrix4f::IDENTITY;
    transform.setTranslation(0.0f, 0.5f, 0.0f);
    m_quad->setTransform(transform);

    TextureManager* textures = getTextureManager();
    Z3D_ENFORCE(textures, "The console needs the texture manager");
    SharedPtr<Material> material(new Material("ConsoleMaterial"));
    material->setLayerTexture(MAPTYPE_AMBIENT, textures->createTextureFromImage("console.jpg"));
    // Names the "Console" row of the shader manager's built-in table.
    material->setShader("Console");
    m_quad->setMaterial(material);

    InputManagerBase* input = getInputManager();
    // A missing keyboard is only logged and the console is still built; without an input manager
    // it never registers, so nothing can be typed into it.
    if (!input || input->keyboardsBegin() == input->keyboardsEnd()) {
        logMessage("No keyboards attached to the system");
    }

    logMessage("Creating console text writer");
    m_textWriter.reset(new TextWriter(getFontManager().getDefaultFont()));
    m_textWriter->setColor(1.0f, 1.0f, 1.0f);

    // Must follow the writer's creation, because the capacity is computed from the writer's font.
    computeCapacity();

    if (input) {
        input->addInputHandler(this);
        // Recorded so that the destructor removes only a registration that was actually made.
        m_registered = true;
    }
    // Text logged before this point, including the lines above, is not echoed; after it, logged
    // text is passed to print.
    setLogEcho([this](const std::string& text) { print(text); });
}

Console::~Console()
{
    // Cleared first, so no log line reaches the console while it is being torn down.
    clearLogEcho();
    if (m_registered) {
        if (InputManagerBase* input = getInputManager()) {
            input->removeInputHandler(this);
        }
    }
}

void Console::print(const std::string& text)
{
    print(GVector3<float>(1.0f, 1.0f, 1.0f), text);
}

void Console::print(const GVector3<float>& color, const std::string& text)
{
    m_lines.emplace_back(color, text);
    trim();
}

void Console::trim()
{
    // With no room for the prompt there is no room for lines either.
    const std::size_t keep = m_capacity > 1 ? static_cast<std::size_t>(m_capacity - 1) : 0;
    while (m_lines.size() > keep) {
        m_lines.pop_front();
    }
}

void Console::computeCapacity()
{
    // A font without glyph 0 has height 0: the panel then has no rows rather than a division
    // by zero.
    const Font* font = m_textWriter.get() ? m_textWriter->getFont() : nullptr;
    // Capacity is display height divided by twice the font height: a font of height 12 on a
    // display 768 high gives 768 / 24 = 32 rows, which fill half the display.
    const unsigned int rowPair = font ? static_cast<unsigned int>(font->getHeight() * 2.0f) : 0u;
    EngineBase* engine = getEngine();
    const unsigned int displayHeight = engine ? engine->getConfig().displayMode.height : 0u;
    m_capacity = rowPair ? static_cast<std::int32_t>(displayHeight / rowPair) : 0;
}

void Console::onInput(const InputEvent& event)
{
    // Keys are ignored while the console is hidden, and only key-down events edit the input.
    if (!m_visible || event.type != InputEventType::KEYDOWN) {
        return;
    }
    switch (event.key) {
    case KEY_BACK:
        if (!m_input.empty()) {
            m_input.pop_back();
        }
        break;
    case KEY_RETURN:
        runCommand();
        break;
    default:
        if (const char c = keyToChar(event.key, false)) {
            m_input += c;
        }
        break;
    }
}

void Console::runCommand()
{
    // The typed line is echoed even when it is empty; only "quit" gets no "Unknown command" reply,
    // and nothing else is done for it here.
    print(m_echoColor, m_input);
    if (m_input != "quit") {
        print(m_replyColor, "Unknown command");
    }
    m_input.clear();
}

void Console::update()
{
    if (!m_visible) {
        return;
    }
    // Recomputed every frame, so a change of display height or font changes the row count.
    computeCapacity();
    Renderer* renderer = getRenderer();
    Z3D_ENFORCE(renderer, "The console is drawn through the renderer");
    renderer->renderOverlay(*m_quad);

    const float fontHeight = m_textWriter->getFont()->getHeight();
    // A copy: a full batch flushes mid-way, and what the draw logs is echoed into the lines.
    const Lines lines = m_lines;
    float row = 0.0f;
    for (const Line& line : lines) {
        m_textWriter->setColor(line.first.x, line.first.y, line.first.z);
        m_textWriter->writeAt(5.0f, fontHeight * row, line.second);
        row += 1.0f;
    }
    m_textWriter->setColor(m_echoColor.x, m_echoColor.y, m_echoColor.z);
    // The prompt sits on the last row, capacity - 1, below the at most capacity - 1 lines that
    // print keeps.
    m_textWriter->writeAt(5.0f, fontHeight * static_cast<float>(m_capacity - 1), ">" + m_input);
    // A single flush draws all the lines and the prompt queued above.
    m_textWriter->flush();
}

void Console::release()
{
    m_quad.reset();
    m_textWriter.reset();
}

}  // namespace Zelk3D
