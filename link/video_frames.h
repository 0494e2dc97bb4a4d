// The live video frame between the video board's stand-in (the stand-in
// manager) and the overlay that shows it. On the instrument's PC the live image
// comes from a video board, not from the instrument-control library; here the
// manager writes its simulated frame now and then to one BMP file in the
// per-user runtime folder, replacing it whole, and the overlay reads the latest.
#pragma once

#include <QImage>
#include <chrono>
#include <filesystem>
#include <sys/types.h>

namespace halvorn::link {

// <runtime folder>/video-frame.bmp. Throws as platform::runtimeDirectory() does.
std::filesystem::path videoFramePath();

// Replaces the frame file with the image, never showing a reader a partly
// written file (a private temporary file renamed over it). False when it
// cannot be written.
bool writeVideoFrame(const QImage& image, const std::filesystem::path& file);

// A frame file older than this is no live signal: its writer has stopped.
inline constexpr std::chrono::seconds VideoFrameMaxAge{3};

struct VideoFrame {
    enum State {
        NoSignal,   // no file, an old one, or one that is not a plain file of ours
        Unreadable, // a file of ours that is not an image (the last frame stands)
        Frame,
    };
    State state = NoSignal;
    QImage image; // set when state is Frame
};

// The latest frame. Only a plain file of the user `owner` (by default this
// process's) counts: another local user cannot feed the overlay a picture.
VideoFrame readVideoFrame(const std::filesystem::path& file, uid_t owner);
VideoFrame readVideoFrame(const std::filesystem::path& file);

} // namespace halvorn::link
