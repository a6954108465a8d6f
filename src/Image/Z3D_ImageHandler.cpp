// The refusals of a handler that supports neither reading nor writing.
#include "Image/Z3D_ImageHandler.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

void ImageHandler::read(Image&)
{
    Z3D_THROW(NotImplementedException, "The image handler does not support reading image files");
}

void ImageHandler::write(Image&)
{
    Z3D_THROW(NotImplementedException, "The image handler does not support writing image files");
}

}  // namespace Zelk3D
