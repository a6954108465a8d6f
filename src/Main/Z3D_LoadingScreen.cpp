// The loading screen: a full-window quad with the loading picture, presented three times so that
// every back buffer of the swap chain holds it.
#include "Main/Z3D_LoadingScreen.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <string>

namespace Zelk3D {

void showLoadingScreen()
{
    // Corners at (+-1, +-1): the overlay pass maps them onto the whole viewport.
    SharedPtr<TriangleList> quad = getGeometryManager()->createQuad("LoadingQuad", 1.0f, 1.0f, true);

    const std::string fileName = ".\\misc\\loading.png";
    SharedPtr<Texture> picture = getTextureManager()->createTextureFromImage(fileName);
    // For a picture it cannot load, the texture manager makes a texture of the error colour (by a
    // generator; a picture's texture has none): the show's own content missing is a failure.
    if (picture->getGenerator().isValid()) {
        throw GeneralException("Unable to load image " + fileName, -1);
    }
    picture->disableMipmaps();
    picture->upload();

    SharedPtr<Material> material(new Material("LoadingScreen"));
    material->setLayerTexture(0, picture);
    material->setShader("Overlay");
    material->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    material->upload();
    quad->setMaterial(material);

    for (int frame = 0; frame < 3; ++frame) {
        getRenderer()->clearViewport();
        getRenderer()->renderOverlay(*quad);
        getEngine()->frame();
    }
}

void drawLoadingScreen()
{
    SharedPtr<Surface> quad = getGeometryManager()->lookup("LoadingQuad");
    if (quad.isValid() && quad->getMaterial().isValid()) {
        getRenderer()->renderOverlay(*quad);
    }
}

}  // namespace Zelk3D
