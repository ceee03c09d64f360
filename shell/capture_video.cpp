/*
 * Builds the argument lists for the two ffmpeg runs of a video capture; it starts nothing itself.
 * The first run turns raw frames into a work file without sound, the second copies that stream
 * into the final video and adds the audio. Both need the same container, because the codec chosen
 * in the first is not changed in the second. The order within a list matters: ffmpeg applies
 * options to the next file named after them.
 */
#include "shell/capture_video.h"

namespace {

// "file:" keeps ffmpeg from reading a name as an option (a leading '-') or as another protocol
// ("pipe:", "http:", ...): these names are the user's.
std::string fileUrl(const std::string& path) { return "file:" + path; }

// With -nostdin ffmpeg takes no key commands from standard input, which carries the frames in the
// encoding run.
std::vector<std::string> quietStart() { return {"-hide_banner", "-loglevel", "error", "-nostdin"}; }

void append(std::vector<std::string>& to, std::initializer_list<std::string> more) {
  to.insert(to.end(), more);
}

}  // namespace

std::vector<std::string> videoEncodeArguments(VideoContainer container, int width, int height,
                                              const FrameRate& rate, const std::string& workFile) {
  std::vector<std::string> a = quietStart();
  // Raw video has no header, so layout, size and rate must come before the input. The rate goes in
  // as a fraction, such as 24000/1001, and is not rounded.
  append(a, {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
             std::to_string(width) + "x" + std::to_string(height), "-framerate",
             std::to_string(rate.frames) + "/" + std::to_string(rate.seconds), "-i", "pipe:0"});
  // OpenGL reads the picture bottom row first.
  append(a, {"-vf", "vflip,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
             "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
             "-color_range", "tv"});
  // For VP9 a bit rate of 0 lets -crf alone set the quality.
  if (container == VideoContainer::webm)
    append(a, {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-deadline", "good", "-cpu-used",
               "4", "-row-mt", "1"});
  else
    append(a, {"-c:v", "libx264", "-crf", "18"});
  append(a, {"-f", "nut", "-y", fileUrl(workFile)});
  return a;
}

std::vector<std::string> videoMuxArguments(VideoContainer container, const std::string& workFile,
                                           const std::string& audioFile, const std::string& video) {
  std::vector<std::string> a = quietStart();
  append(a, {"-i", fileUrl(workFile)});
  if (!audioFile.empty()) append(a, {"-i", fileUrl(audioFile)});
  append(a, {"-map", "0:v:0", "-c:v", "copy"});
  if (!audioFile.empty()) {
    // Input 1 exists only when an audio file was added above, so this mapping has the same
    // condition.
    append(a, {"-map", "1:a:0"});
    if (container == VideoContainer::mp4)
      append(a, {"-c:a", "aac", "-b:a", "192k"});
    else
      append(a, {"-c:a", "libopus", "-b:a", "160k"});
  }
  if (container == VideoContainer::mp4) append(a, {"-movflags", "+faststart"});
  append(a, {"-y", fileUrl(video)});
  return a;
}
