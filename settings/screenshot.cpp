/*
 * Shows the window, lets it paint, copies its pixels into a 32-bit bitmap and hands them to
 * WritePng as packed RGB. Settling comes before the copy, because BitBlt takes whatever the
 * window's DC holds at that moment. The GDI objects are released on the way out whether or not the
 * copy worked.
 */
#include "settings/screenshot.h"

#include <cstdint>
#include <vector>

#include "settings/png.h"

namespace {

// Every message the window has queued for itself, painting included.
void Settle(HWND window) {
  // Handling the messages of one round can change what has to be painted, so painting and emptying
  // the queue are repeated.
  for (int round = 0; round < 3; ++round) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace

bool SaveScreenshot(HWND window, const std::wstring& path) {
  // Active, as a user sees the window they work in.
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  Settle(window);
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC source = GetWindowDC(window);
  HDC copy = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  std::vector<uint8_t> rgb;
  if (copy != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(copy, bitmap);
    copied = BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
    // GDI may batch its calls; the bits are read directly below, so pending drawing must finish
    // first.
    GdiFlush();
    // A bitmap has to leave its DC before it can be deleted.
    SelectObject(copy, old);
    if (copied) {
      const auto* bgra = static_cast<const uint8_t*>(bits);
      rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
      // 32-bit rows have no padding, so one index runs over the whole picture. Bytes are stored
      // blue, green, red, unused: pixel 1 has red at byte 6, which goes to rgb[3].
      for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
        rgb[3 * i] = bgra[4 * i + 2];
        rgb[3 * i + 1] = bgra[4 * i + 1];
        rgb[3 * i + 2] = bgra[4 * i];
      }
    }
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (copy != nullptr) DeleteDC(copy);
  ReleaseDC(window, source);
  return copied && WritePng(path, width, height, rgb);
}
