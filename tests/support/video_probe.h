#pragma once

#include <map>
#include <string>

// Videos read back with FFmpeg's own programs, ffprobe and ffmpeg. Failures to run them are
// test failures.

// The first video stream as ffprobe reports it, field by field: codec_name, width, height,
// pix_fmt, r_frame_rate and nb_read_frames (every frame decoded and counted).
std::map<std::string, std::string> VideoStreamFacts(const std::string& video);

// The PSNR in dB of the video's frame `index` (0 = the first) against a PNG, both taken to
// `pixelFormat` first ("yuv420p", "rgb24"), as ffmpeg's psnr filter measures it; 100 for
// equal pictures.
double Psnr(const std::string& png, const std::string& video, long index, const std::string& pixelFormat);
