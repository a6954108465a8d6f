// The still picture shown while the show loads.
#pragma once

namespace Zelk3D {

// Draws ".\misc\loading.png" over the whole window for three engine frames, on the "Overlay"
// technique. The quad "LoadingQuad" and the picture's texture stay in their managers' caches;
// the last frame stays on screen until the show's first frame replaces it. A missing picture throws
// a GeneralException "Unable to load image .\misc\loading.png"; a failed upload the device's.
void showLoadingScreen();

}  // namespace Zelk3D
