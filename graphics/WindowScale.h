// The size the graphics window opens at: on a high-resolution screen the
// 640 x 480 picture at its natural size is a small patch, so the first window
// of a run opens at a whole-number multiple of it (the window's integer
// scaling does the rest). No SDL here: the screen's size comes from the caller.
#pragma once

// The largest whole number s >= 1 for which a window of PictureWidth * s by
// PictureHeight * s pixels takes at most half of the screen's height and no
// more than its width: 2 on a 3840 x 2160 screen for a 640 x 480 picture,
// 1 on 1920 x 1080 and on 1280 x 1024. 1 for a screen of unknown size (a
// width or height that is not positive) and for pictures of no size.
int InitialWindowScale(int PictureWidth, int PictureHeight, int ScreenWidth, int ScreenHeight);
