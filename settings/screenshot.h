// The window's own pixels, frame included, into a PNG file: copied with BitBlt from the window's
// DC, which Wine gives even without a display (its null driver), where PrintWindow and WM_PRINT
// draw only the background.
#pragma once

#include <windows.h>

#include <string>

// Shows and activates the window, lets it paint, and writes what it shows.
bool SaveScreenshot(HWND window, const std::wstring& path);
