/*
 * Turns a window's DPI into the font, outer window size and dialog units that suit it. The
 * DPI-aware user32 functions are looked up on first use and kept in function-local statics; where
 * one is missing or fails, the older system-wide call answers instead. The DPI that DpiOfWindow
 * gives is the one MessageFontFor and WindowSizeFor take, and DialogUnitsOf measures a font such
 * as MessageFontFor makes.
 */
#include "settings/dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looked up rather than imported, so that the program also starts where they are missing.
template <class Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT DpiOfWindow(HWND window) {
  static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  // A missing function, a null window and a failed call all end as 0, which is no real DPI, so one
  // test covers the three.
  const UINT dpi = forWindow != nullptr && window != nullptr ? forWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

HFONT MessageFontFor(UINT dpi) {
  static const auto forDpi =
      User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (forDpi != nullptr && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // Without the per-DPI call the height is scaled by hand: -12 at a system DPI of 96 becomes -18
  // for 144. The sign stays, as it marks a character height.
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The system's metrics are for the system's DPI.
  metrics.lfMessageFont.lfHeight =
      MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjust =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT rect = {0, 0, width, height};
  if (adjust == nullptr || !adjust(&rect, style, FALSE, exStyle, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

DialogUnits DialogUnitsOf(HFONT font) {
  DialogUnits units;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics;
  SIZE size;
  static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &size)) {
    // Dividing the 52 letters' width by 26 gives twice the average, and (n + 1) / 2 rounds it: 338
    // pixels give 13, then 7 for an average of 6.5. If measuring fails, the struct's defaults
    // stand.
    units.baseX = (size.cx / 26 + 1) / 2;
    units.baseY = metrics.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units;
}
