#include "export/mp4_writer.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cerrno>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}
#include <libyuv/convert_from_argb.h>

#include "engine/usable_cores.h"

namespace {

constexpr int kIoBufferBytes = 1 << 16;
// Four times real time on four cores needs the fastest preset (about 20 MB a minute of the
// window); thin lines and small text stay within a few levels of the picture, apart from the
// halved colour resolution of yuv420p, which no setting here changes.
constexpr const char* kPreset = "ultrafast";
constexpr const char* kQuality = "18";

// x264 takes one and a half threads a core; past six (four cores' worth) each further thread
// costs the memory of the pictures it holds (a 15-core machine doubled the peak) for no speed,
// as the calling thread bounds it. 0 lets x264 choose.
int EncoderThreads() {
    constexpr int kMost = 6;
    const int cores = static_cast<int>(UsableCores());
    return cores == 0 ? 0 : std::min(kMost, cores * 3 / 2);
}

std::string AvReason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}


// The muxer writes through the caller's stream: it seeks back to fill in sizes.
int WriteToFile(void* opaque, std::uint8_t* bytes, int count) {
    std::FILE* stream = static_cast<std::FILE*>(opaque);
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), stream) != static_cast<std::size_t>(count)) {
        return AVERROR(errno);
    }
    return count;
}

std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
    std::FILE* stream = static_cast<std::FILE*>(opaque);
    if (whence == AVSEEK_SIZE) return -1;  // not needed for writing
    if (fseeko(stream, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ftello(stream);
}

}  // namespace

struct Mp4Writer::Codec {
    AVFormatContext* container = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    std::array<AVFrame*, kSlots> pictures{};
    int width = 0;
    int height = 0;

    ~Codec() {
        for (AVFrame*& picture : pictures) av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (io != nullptr) av_freep(&io->buffer);
        avio_context_free(&io);
        avformat_free_context(container);
    }

    bool Open(std::FILE* file, const Format& format, std::string& error);
    bool Allocate();
    bool OpenEncoder(const Format& format, std::string& error);
    bool AllocatePictures();
    // Sends a picture, or nullptr at the end, and writes every packet the encoder has ready.
    bool Encode(AVFrame* frame, std::string& error);
};

bool Mp4Writer::Codec::Open(std::FILE* file, const Format& format, std::string& error) {
    width = format.width;
    height = format.height;
    const int code = avformat_alloc_output_context2(&container, nullptr, "mp4", nullptr);
    if (code < 0) {
        error = "no MP4 writer: " + AvReason(code);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    io = avio_alloc_context(buffer, kIoBufferBytes, 1, file, nullptr, WriteToFile, SeekInFile);
    if (io == nullptr) av_free(buffer);
    if (io == nullptr || !Allocate() || !AllocatePictures()) {
        error = AvReason(AVERROR(ENOMEM));
        return false;
    }
    container->pb = io;
    if (!OpenEncoder(format, error)) return false;
    const int written = avformat_write_header(container, nullptr);
    if (written < 0) error = AvReason(written);
    return written >= 0;
}

bool Mp4Writer::Codec::Allocate() {
    stream = avformat_new_stream(container, nullptr);
    packet = av_packet_alloc();
    return stream != nullptr && packet != nullptr;
}

bool Mp4Writer::Codec::AllocatePictures() {
    for (AVFrame*& picture : pictures) {
        picture = av_frame_alloc();
        if (picture == nullptr) return false;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0) return false;
    }
    return true;
}

bool Mp4Writer::Codec::OpenEncoder(const Format& format, std::string& error) {
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (h264 == nullptr) {
        error = "this FFmpeg has no H.264 encoder (libx264)";
        return false;
    }
    encoder = avcodec_alloc_context3(h264);
    if (encoder == nullptr) {
        error = AvReason(AVERROR(ENOMEM));
        return false;
    }
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->thread_count = EncoderThreads();
    encoder->time_base = AVRational{1, format.framesPerSecond};
    encoder->framerate = AVRational{format.framesPerSecond, 1};
    // What the conversion does, said in the file so that players undo the same.
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
    encoder->color_range = AVCOL_RANGE_MPEG;
    if (container->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", kPreset, 0);
    av_opt_set(encoder->priv_data, "crf", kQuality, 0);
    int code = avcodec_open2(encoder, h264, nullptr);
    if (code >= 0) code = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (code < 0) {
        error = "cannot start the H.264 encoder: " + AvReason(code);
        return false;
    }
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    return true;
}

bool Mp4Writer::Codec::Encode(AVFrame* frame, std::string& error) {
    int code = avcodec_send_frame(encoder, frame);
    while (code >= 0) {
        code = avcodec_receive_packet(encoder, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) break;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av_interleaved_write_frame(container, packet);
    }
    error = AvReason(code);
    return false;
}

Mp4Writer::Mp4Writer() = default;
Mp4Writer::~Mp4Writer() = default;

bool Mp4Writer::Open(std::FILE* file, const Format& format, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    frames = 0;
    codec = std::make_unique<Codec>();
    if (codec->Open(file, format, error)) return true;
    codec.reset();
    return false;
}

bool Mp4Writer::Convert(std::span<const std::uint32_t> pixels, int slot, std::string& error) {
    if (pixels.size() != static_cast<std::size_t>(codec->width) * static_cast<std::size_t>(codec->height)) {
        error = "a picture of the wrong size";
        return false;
    }
    AVFrame* picture = codec->pictures[static_cast<std::size_t>(slot)];
    // Copies the picture away should the encoder still hold it.
    int code = av_frame_make_writable(picture);
    // libyuv's ARGB is this word order, and its I420 the limited-range BT.601 the stream says.
    if (code >= 0) {
        code = libyuv::ARGBToI420(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                  codec->width * static_cast<int>(sizeof(std::uint32_t)), picture->data[0],
                                  picture->linesize[0], picture->data[1], picture->linesize[1], picture->data[2],
                                  picture->linesize[2], codec->width, codec->height);
        if (code != 0) code = AVERROR(EINVAL);
    }
    if (code < 0) error = AvReason(code);
    return code >= 0;
}

bool Mp4Writer::Encode(int slot, std::string& error) {
    AVFrame* picture = codec->pictures[static_cast<std::size_t>(slot)];
    picture->pts = frames++;
    return codec->Encode(picture, error);
}

bool Mp4Writer::Finish(std::string& error) {
    if (!codec->Encode(nullptr, error)) return false;
    const int code = av_write_trailer(codec->container);
    if (code < 0) {
        error = AvReason(code);
        return false;
    }
    return true;
}
