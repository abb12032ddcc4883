// A timeline's frames and samples in this generation's byte layouts: as its host serves them and as
// its plug-in must send them to the encoder. Each build links one of stream32.cpp and stream64.cpp.
#pragma once

#include <cstdint>

#include "timeline/timeline.h"

// A frame as the host serves it; 0 bytes when the request gives no frame size.
int64_t ServedFrameBytes(const Timeline& t);
void RenderServedFrame(const Timeline& t, int32_t f, uint8_t* out);

// A frame as the encoder must receive it after the plug-in's transform; 0 bytes when the plug-in
// sends no video for these numbers.
int64_t EncodedFrameBytes(const Timeline& t);
void RenderEncodedFrame(const Timeline& t, int32_t f, uint8_t* out);

// The plug-in's own transform of a served frame, in place, as its pump applies it before the write
// (the 32-bit row flip; nothing for 64-bit frames).
void ApplyPluginTransform(const Timeline& t, uint8_t* frame);

// Audio is served and sent alike, one sample frame after another.
int64_t SampleFrameBytes(const Timeline& t);
bool AudioSent(const Timeline& t);
void RenderSamples(const Timeline& t, int64_t first, int32_t count, uint8_t* out);
