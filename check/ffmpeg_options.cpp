#include "check/ffmpeg_options.h"

#include <string>

namespace {

// Every option of ffmpeg's own table that `-h full` lists, by what it takes: those that take
// nothing, those that also have a "-no" form, the one that takes a value and has one too, and all
// the others, which take a value. The help options (h, version, formats, ...) take the next
// argument only when there is one, which for a scan of a complete line is the same.
// clang-format off
constexpr const char* kFlags[] = {"report", "same_quant", "sameq", "vstats"};
constexpr const char* kBooleans[] = {
    "accurate_seek", "an", "benchmark", "benchmark_all", "bitexact", "copy_unknown", "copyinkf",
    "copyts", "debug_ts", "deinterlace", "dn", "dump", "find_stream_info", "fix_sub_duration",
    "force_fps", "hex", "hide_banner", "ignore_unknown", "intra", "isync", "n", "psnr", "qphist",
    "re", "shortest", "sn", "start_at_zero", "stats", "stdin", "vn", "xerror", "y"};
constexpr const char* kNegatables[] = {"autorotate"};
constexpr const char* kValued[] = {
    "-help", "?", "L", "ab", "abort_on", "absf", "ac", "acodec", "adrift_threshold", "af",
    "aframes", "apad", "apre", "aq", "ar", "aspect", "async", "atag", "attach", "b",
    "bits_per_raw_sample", "bsf", "bsfs", "buildconf", "c", "canvas_size", "channel_layout",
    "chroma_intra_matrix", "codec", "codecs", "colors", "copypriorss", "copytb", "cpuflags",
    "dcodec", "decoders", "demuxers", "devices", "dframes", "discard", "disposition",
    "dts_delta_threshold", "dts_error_threshold", "dump_attachment", "enc_time_base", "encoders",
    "f", "filter", "filter_complex", "filter_complex_script", "filter_complex_threads",
    "filter_hw_device", "filter_script", "filter_threads", "filters", "force_key_frames", "formats",
    "fpre", "frame_drop_threshold", "frames", "fs", "guess_layout_max", "h", "help", "hwaccel",
    "hwaccel_device", "hwaccel_output_format", "hwaccels", "init_hw_device", "inter_matrix",
    "intra_matrix", "itsoffset", "itsscale", "lavfi", "layouts", "loglevel", "map", "map_channel",
    "map_chapters", "map_metadata", "max_alloc", "max_error_rate", "max_muxing_queue_size",
    "metadata", "muxdelay", "muxers", "muxpreload", "pass", "passlogfile", "pix_fmt", "pix_fmts",
    "pre", "profile", "program", "progress", "protocols", "q", "qscale", "qsv_device", "r",
    "rc_override", "reinit_filter", "s", "sample_fmt", "sample_fmts", "scodec", "sdp_file",
    "seek_timestamp", "sinks", "sources", "spre", "ss", "sseof", "stag", "stream_loop", "streamid",
    "t", "tag", "target", "thread_queue_size", "time_base", "timecode", "timelimit", "timestamp",
    "to", "top", "tvstd", "v", "vbsf", "vc", "vcodec", "version", "vf", "vframes", "vol", "vpre",
    "vstats_file", "vstats_version", "vsync", "vtag"};
// clang-format on

// Options whose value names a file that ffmpeg writes, or text in which such names stand.
constexpr OptionWriter kOptionWriters[] = {
    // ffmpeg's own options
    {"progress", WriterRole::File, Opener::Url, false},
    {"passlogfile", WriterRole::Prefix, Opener::Path, false},
    {"vstats_file", WriterRole::File, Opener::Path, false},
    {"sdp_file", WriterRole::File, Opener::Url, false},
    {"dump_attachment", WriterRole::File, Opener::Url, false},
    {"vf", WriterRole::Graph, Opener::Url, false},
    {"af", WriterRole::Graph, Opener::Url, false},
    {"filter", WriterRole::Graph, Opener::Url, false},
    {"filter_complex", WriterRole::Graph, Opener::Url, false},
    {"lavfi", WriterRole::Graph, Opener::Url, false},
    {"filter_script", WriterRole::Unseen, Opener::Path, false},
    {"filter_complex_script", WriterRole::Unseen, Opener::Path, false},
    {"pre", WriterRole::Unseen, Opener::Path, false},
    {"fpre", WriterRole::Unseen, Opener::Path, false},
    {"vpre", WriterRole::Unseen, Opener::Path, false},
    {"apre", WriterRole::Unseen, Opener::Path, false},
    {"spre", WriterRole::Unseen, Opener::Path, false},
    // muxers: segment and stream_segment, hls, dash, webm_chunk
    {"segment_list", WriterRole::File, Opener::Url, true},
    {"segment_header_filename", WriterRole::File, Opener::Url, true},
    {"hls_segment_filename", WriterRole::Pattern, Opener::Url, true},
    {"hls_subtitle_path", WriterRole::Pattern, Opener::Url, true},
    {"hls_fmp4_init_filename", WriterRole::BesideOutput, Opener::Url, true},
    {"master_pl_name", WriterRole::BesideOutput, Opener::Url, true},
    {"init_seg_name", WriterRole::BesideOutput, Opener::Url, true},
    {"media_seg_name", WriterRole::BesideOutput, Opener::Url, true},
    {"single_file_name", WriterRole::BesideOutput, Opener::Url, true},
    {"header", WriterRole::File, Opener::Url, true},
    // option lists for a muxer inside a muxer: segment's, fifo's, tee's fifo, hls's, dash's
    {"segment_format_options", WriterRole::MuxerOptions, Opener::Url, true},
    {"format_opts", WriterRole::MuxerOptions, Opener::Url, true},
    {"fifo_options", WriterRole::MuxerOptions, Opener::Url, true},
    {"hls_ts_options", WriterRole::MuxerOptions, Opener::Url, true},
    {"hls_vtt_options", WriterRole::MuxerOptions, Opener::Url, true},
    {"format_options", WriterRole::MuxerOptions, Opener::Url, true},
    // encoders: libx264, libx264rgb, libx265
    {"x264-params", WriterRole::CodecParams, Opener::Path, false},
    {"x265-params", WriterRole::CodecParams, Opener::Path, false},
    {"x264opts", WriterRole::X264Opts, Opener::Path, false},
    // the lavfi input device
    {"graph", WriterRole::Graph, Opener::Url, false},
    {"graph_file", WriterRole::Unseen, Opener::Path, false},
};

// Filters with an option that names a file they write. Turns and counts are of the filter's
// options in the order `-h full` lists them, an option's other names not counted.
constexpr FilterWriter kFilterWriters[] = {
    {"psnr", "stats_file", "f", 0, 3, Opener::Path, nullptr},
    {"ssim", "stats_file", "f", 0, 1, Opener::Path, nullptr},
    {"vmafmotion", "stats_file", "", 0, 1, Opener::Path, nullptr},
    {"metadata", "file", "", 5, 6, Opener::Url, nullptr},
    {"ametadata", "file", "", 5, 6, Opener::Url, nullptr},
    {"vidstabdetect", "result", "", 0, 7, Opener::Path, "transforms.trf"},
    {"deshake", "filename", "", 10, 12, Opener::Path, nullptr},
    {"signature", "filename", "", 2, 9, Opener::Path, nullptr},
    {"firequalizer", "dumpfile", "", 9, 13, Opener::Path, nullptr},
    {"curves", "plot", "", 7, 8, Opener::Path, nullptr},
    {"paletteuse", "debug_kdtree", "", 5, 9, Opener::Path, nullptr},
};

// Filters with options that name a file they read, counted as kFilterWriters' are.
constexpr FilterReader kFilterReaders[] = {
    {"movie", "filename", "", 0, 7, Opener::Url, nullptr},
    {"amovie", "filename", "", 0, 7, Opener::Url, nullptr},
    {"subtitles", "filename", "f", 0, 7, Opener::Url, nullptr},
    {"ass", "filename", "f", 0, 5, Opener::Path, nullptr},
    {"drawtext", "fontfile", "", 0, 29, Opener::Path, nullptr},
    {"drawtext", "textfile", "", 2, 29, Opener::Path, nullptr},
    {"lut3d", "file", "", 0, 2, Opener::Path, nullptr},
    {"lut1d", "file", "", 0, 2, Opener::Path, nullptr},
    {"sendcmd", "filename", "f", 1, 2, Opener::Path, nullptr},
    {"asendcmd", "filename", "f", 1, 2, Opener::Path, nullptr},
    {"removelogo", "filename", "f", 0, 1, Opener::Path, nullptr},
    {"cover_rect", "cover", "", 0, 2, Opener::Url, nullptr},
    {"find_rect", "object", "", 0, 7, Opener::Url, nullptr},
    {"vidstabtransform", "input", "", 0, 14, Opener::Path, "transforms.trf"},
};

struct CodecParamWriter {
  const char* library;  // x264-params and x264opts go to x264, x265-params to x265
  const char* key;      // the parameter's name, after the library has turned '_' into '-'
};

// x264's and x265's parameters whose value names a file they write (the x264 and x265 2.9 in the
// build): the first pass's statistics, x264's decoded pictures and compiled OpenCL kernels, x265's
// per-frame statistics and its analysis for later encodes.
constexpr CodecParamWriter kCodecParamWriters[] = {
    {"x264", "stats"},
    {"x264", "dump-yuv"},
    {"x264", "opencl-clbin"},
    {"x265", "stats"},
    {"x265", "csv"},
    {"x265", "analysis-save"},
    {"x265", "analysis-reuse-file"},
};

struct SchemeName {
  const char* name;
  Scheme scheme;
};

// The build's output protocols (`-protocols`), and the muxers that send to a URL of their own.
constexpr SchemeName kSchemes[] = {
    {"file", Scheme::File},
    {"pipe", Scheme::Pipe},
    {"crypto", Scheme::Crypto},
    {"md5", Scheme::Md5},
    {"tee", Scheme::Tee},
    {"ffrtmpcrypt", Scheme::Network},
    {"ffrtmphttp", Scheme::Network},
    {"ftp", Scheme::Network},
    {"gopher", Scheme::Network},
    {"http", Scheme::Network},
    {"httpproxy", Scheme::Network},
    {"https", Scheme::Network},
    {"icecast", Scheme::Network},
    {"prompeg", Scheme::Network},
    {"rtmp", Scheme::Network},
    {"rtmpe", Scheme::Network},
    {"rtmps", Scheme::Network},
    {"rtmpt", Scheme::Network},
    {"rtmpte", Scheme::Network},
    {"rtmpts", Scheme::Network},
    {"rtp", Scheme::Network},
    {"srtp", Scheme::Network},
    {"tcp", Scheme::Network},
    {"tls", Scheme::Network},
    {"udp", Scheme::Network},
    {"udplite", Scheme::Network},
    {"rtsp", Scheme::Network},
    {"sap", Scheme::Network},
};

// Every extension that the build's muxers name under "Common extensions" (`ffmpeg -h
// muxer=NAME` for each of `ffmpeg -muxers`), in lower case; and "mka", Matroska audio's, whose
// muxer `-muxers` hides behind the name it shares with Matroska's (an output "x.mka" finds it).
// clang-format off
constexpr const char* kMuxerExtensions[] = {
    "264", "265", "302", "3g2", "3gp", "a64", "aac", "ac3", "adts", "adx", "afc", "aif", "aifc",
    "aiff", "al", "amr", "apng", "aptx", "aptxhd", "asf", "ass", "ast", "au", "avi", "avs", "avs2",
    "bit", "bmp", "c2", "caf", "cavs", "chk", "cpk", "dnxhd", "dnxhr", "dpx", "drc", "dts", "dv",
    "dvd", "eac3", "f4v", "ffmeta", "fits", "flac", "flm", "flv", "g722", "gif", "gsm", "gxf",
    "h261", "h263", "h264", "h265", "hevc", "ico", "im1", "im24", "im8", "ircam", "isma", "ismv",
    "ivf", "j2c", "j2k", "jls", "jp2", "jpeg", "jpg", "js", "jss", "latm", "lbc", "ljpg", "loas",
    "lrc", "m1v", "m2a", "m2t", "m2ts", "m2v", "m3u8", "m4a", "m4b", "m4v", "mjpeg", "mjpg", "mka",
    "mkv", "mlp", "mmf", "mov", "mp2", "mp3", "mp4", "mpa", "mpd", "mpeg", "mpg", "msbc", "mts",
    "mxf", "nut", "oga", "ogg", "ogv", "oma", "opus", "pam", "pbm", "pcx", "pgm", "pgmyuv", "pix",
    "png", "ppm", "psp", "ra", "ras", "rco", "rcv", "rgb", "rm", "roq", "rs", "rso", "sb", "sbc",
    "scc", "sf", "sgi", "sox", "spdif", "spx", "srt", "ssa", "sub", "sun", "sunras", "sup", "sw",
    "swf", "tco", "tga", "thd", "tif", "tiff", "ts", "tta", "ub", "ul", "uw", "vc1", "vc2", "vob",
    "voc", "vtt", "w64", "wav", "webm", "webp", "wma", "wmv", "wtv", "wv", "xbm", "xface", "xml",
    "xwd", "y", "y4m", "yuv",
};
// clang-format on

template <size_t N>
bool Lists(const char* const (&names)[N], std::string_view name) {
  for (const char* listed : names) {
    if (name == listed) return true;
  }
  return false;
}

}  // namespace

bool FindMainOption(std::string_view name, MainTakes* takes) {
  if (Lists(kFlags, name)) *takes = MainTakes::Flag;
  else if (Lists(kBooleans, name)) *takes = MainTakes::Boolean;
  else if (Lists(kNegatables, name)) *takes = MainTakes::Negatable;
  else if (Lists(kValued, name)) *takes = MainTakes::Value;
  else return false;
  return true;
}

const OptionWriter* FindOptionWriter(std::string_view name) {
  for (const OptionWriter& writer : kOptionWriters) {
    if (name == writer.name) return &writer;
  }
  return nullptr;
}

const FilterWriter* FindFilterWriter(std::string_view filter) {
  for (const FilterWriter& writer : kFilterWriters) {
    if (filter == writer.filter) return &writer;
  }
  return nullptr;
}

const FilterReader* FindFilterReader(std::string_view filter, int nth) {
  for (const FilterReader& reader : kFilterReaders) {
    if (filter == reader.filter && nth-- == 0) return &reader;
  }
  return nullptr;
}

bool IsCodecParamWriter(std::string_view option, std::string_view key) {
  const std::string_view library = option.substr(0, 4);
  for (const CodecParamWriter& writer : kCodecParamWriters) {
    if (library == writer.library && key == writer.key) return true;
  }
  return false;
}

bool IsMuxerExtension(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return Lists(kMuxerExtensions, lower);
}

Scheme FindScheme(std::string_view name) {
  for (const SchemeName& entry : kSchemes) {
    if (name == entry.name) return entry.scheme;
  }
  return Scheme::Unknown;
}
