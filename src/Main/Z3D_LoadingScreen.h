// The still picture shown while the show loads.
#pragma once

namespace Zelk3D {

// Draws ".\misc\loading.png" over the whole window for three engine frames, on the "Overlay"
// technique. The quad "LoadingQuad" and the picture's texture stay in their managers' caches;
// the last frame stays on screen until the show's first frame replaces it. A missing picture or
// a failed upload throws the texture manager's or the device's exception.
void showLoadingScreen();

}  // namespace Zelk3D
