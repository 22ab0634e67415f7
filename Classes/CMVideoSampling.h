#pragma once
// Turns a movie's samples into GL textures, one road or the other: from 5.0 through the video
// texture cache, a new cache texture per sample; before it, or when the cache cannot be made,
// each sample uploaded into the second of two GL textures and the names swapped, so the newest
// frame is always the first. Main thread only, with the main display's context current.

#include <cstdint>

#include "Classes/Orvun/GlesHelper.h"

struct VideoSample;

struct CMVideoSampling
{
    CVTextureCacheRef cvTextureCache;
    CVTextureRef cvTextureCacheTexture;
    uint32_t glTex[2] = {};
};

void VideoSamplingInit(CMVideoSampling* sampling);
void VideoSamplingRelease(CMVideoSampling* sampling);
// The sample's picture, width x height of it, as a texture with linear filters and clamped
// wrapping; 0 when it could not be made.
uint32_t VideoSamplingTextureForSample(CMVideoSampling* sampling, const VideoSample& sample, int width, int height);
uint32_t VideoSamplingLastTexture(const CMVideoSampling* sampling);
