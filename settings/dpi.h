// The window's DPI and the fonts and dialog units that follow from it. Windows 10 gives each
// monitor its own DPI and the system's message font for any DPI; older systems have one DPI and
// one font, which these fall back to.
#pragma once

#include <windows.h>

inline constexpr UINT kDefaultDpi = 96;

UINT DpiOfWindow(HWND window);

// The system's message font (the dialog font of its NONCLIENTMETRICS) at dpi; the caller deletes
// it with DeleteObject.
HFONT MessageFontFor(UINT dpi);

// The outer size of a window of that style with a client area of width x height at dpi.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

// Dialog units of a font, as dialog templates measure: 4 across to an average character, 8 down
// to its height.
struct DialogUnits {
  int baseX = 6;
  int baseY = 13;
  int X(int units) const { return MulDiv(units, baseX, 4); }
  int Y(int units) const { return MulDiv(units, baseY, 8); }
};

DialogUnits DialogUnitsOf(HFONT font);
