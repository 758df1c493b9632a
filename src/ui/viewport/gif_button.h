// The viewport's GIF button, over the left end of the navigation toolbar: starts a recording of the window, shows
// the frames taken while it runs and ends it (the record system then asks where to save).
#pragma once

struct GifRecorder;
struct ViewportRect;

void draw_viewport_gif_button(GifRecorder& recorder, const ViewportRect& viewport);
