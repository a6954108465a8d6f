// The widget layout reader: the bytes as a layout file, loaded into a fresh root, then saved,
// loaded into another fresh root and saved again. A layout that loads must write what reads back
// to the same bytes, or be refused by the writer without a file; one that does not load must
// leave the root without children.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_Widget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Zelk3D;

GUI::Widget* freshRoot()
{
    GUI::Controller::destroyInstance();
    GUI::Widget* root = GUI::getRoot();
    root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(800), GUI::Pixels(600));
    return root;
}

std::string contents(const char* name)
{
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Loads the file into a fresh root; false when the reader refused it.
bool load(const char* name)
{
    GUI::Widget* root = freshRoot();
    try {
        GUI::getController()->loadLayout(name);
        return true;
    } catch (const ExceptionBase&) {
    } catch (const GUI::Exception&) {
    }
    if (root->getChildCount() != 0) {
        std::fprintf(stderr, "A refused layout left %d children behind\n", root->getChildCount());
        std::abort();
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out("layout.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (load("layout.xml")) {
        std::remove("first.xml");
        try {
            GUI::getController()->saveLayout("first.xml");
        } catch (const ExceptionBase&) {
            // The writer refuses what the reader would refuse (a tree too deep for it to read
            // with the keys the writer adds): nothing may be written then.
            if (std::ifstream("first.xml").good()) {
                std::fprintf(stderr, "A refused save left a file behind\n");
                std::abort();
            }
            GUI::Controller::destroyInstance();
            return 0;
        }
        if (!load("first.xml")) {
            std::fprintf(stderr, "The reader refuses what the writer wrote\n");
            std::abort();
        }
        GUI::getController()->saveLayout("second.xml");
        if (contents("first.xml") != contents("second.xml")) {
            std::fprintf(stderr, "A layout read back does not write the same bytes\n");
            std::abort();
        }
    }
    GUI::Controller::destroyInstance();
    return 0;
}
