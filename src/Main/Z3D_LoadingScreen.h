// The still picture shown while the show loads.
#pragma once

namespace Zelk3D {

// Draws ".\misc\loading.png" over the whole window for three engine frames, on the "Overlay"
// technique. The quad "LoadingQuad" and the picture's texture stay in their managers' caches;
// the last frame stays on screen until the show's first frame replaces it. A missing picture throws
// a GeneralException "Unable to load image .\misc\loading.png"; a failed upload the device's.
void showLoadingScreen();

// Draws the loading picture once more into the frame being built, without presenting it, from
// the quad the loading screen left in the cache (nothing when there is none): a frame presented
// before the show's first one then shows the picture rather than a cleared, black window.
void drawLoadingScreen();

}  // namespace Zelk3D
