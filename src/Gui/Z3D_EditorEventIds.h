// The editor's event ids, numbered from the toolkit's event-id counter before the toolkit's own.
#pragma once

namespace Zelk3D::Game {

extern const int EVENT_COLOR4_CHANGED;
extern const int EVENT_INT_CHANGED;
extern const int EVENT_FLOAT_CHANGED;
extern const int EVENT_VECTOR3_CHANGED;
// Numbered (it takes the fifth value) but never sent.
extern const int EVENT_UNUSED_4;
extern const int EVENT_COLOR_SELECTOR_CHANGED;
extern const int EVENT_FLOAT_SLIDER_CHANGED;
extern const int EVENT_HSV_PICKED;
extern const int EVENT_SCHEDULER_PRESSED;
extern const int EVENT_SCHEDULER_CHANGED;
extern const int EVENT_EFFECT_EVENT_SELECTED;
extern const int EVENT_PARAM_EVENT_SELECTED;
extern const int EVENT_LAYER_DELETE;
extern const int EVENT_LAYER_CUT;
extern const int EVENT_LAYER_PASTE;
extern const int EVENT_SUBLAYERS_HIDDEN;
extern const int EVENT_SUBLAYERS_SHOWN;
extern const int EVENT_NEW_SUBLAYER;
extern const int EVENT_TIME_DRAGGED;
extern const int EVENT_TIME_SELECTED;
extern const int EVENT_TIME_PAST_END;
extern const int EVENT_SCENE_CHANGED;

}  // namespace Zelk3D::Game
