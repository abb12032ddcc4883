#include "check/ffmpeg_options.h"

namespace {

constexpr MainTakes kValue = MainTakes::Value;
constexpr MainTakes kFlag = MainTakes::Flag;
constexpr MainTakes kBoolean = MainTakes::Boolean;
constexpr MainTakes kNegatable = MainTakes::Negatable;

struct MainOption {
  const char* name;
  MainTakes takes;
};

// Every option of ffmpeg's own table that `-h full` lists, in byte order of their names. The
// help options (h, version, formats, ...) take the next argument only when there is one, which
// for a scan of a complete line is the same as taking a value.
constexpr MainOption kMainOptions[] = {
    {"-help", kValue}, {"?", kValue}, {"L", kValue}, {"ab", kValue}, {"abort_on", kValue},
    {"absf", kValue}, {"ac", kValue}, {"accurate_seek", kBoolean}, {"acodec", kValue},
    {"adrift_threshold", kValue}, {"af", kValue}, {"aframes", kValue}, {"an", kBoolean},
    {"apad", kValue}, {"apre", kValue}, {"aq", kValue}, {"ar", kValue}, {"aspect", kValue},
    {"async", kValue}, {"atag", kValue}, {"attach", kValue}, {"autorotate", kNegatable}, {"b", kValue},
    {"benchmark", kBoolean}, {"benchmark_all", kBoolean}, {"bitexact", kBoolean},
    {"bits_per_raw_sample", kValue}, {"bsf", kValue}, {"bsfs", kValue}, {"buildconf", kValue},
    {"c", kValue}, {"canvas_size", kValue}, {"channel_layout", kValue},
    {"chroma_intra_matrix", kValue}, {"codec", kValue}, {"codecs", kValue}, {"colors", kValue},
    {"copy_unknown", kBoolean}, {"copyinkf", kBoolean}, {"copypriorss", kValue}, {"copytb", kValue},
    {"copyts", kBoolean}, {"cpuflags", kValue}, {"dcodec", kValue}, {"debug_ts", kBoolean},
    {"decoders", kValue}, {"deinterlace", kBoolean}, {"demuxers", kValue}, {"devices", kValue},
    {"dframes", kValue}, {"discard", kValue}, {"disposition", kValue}, {"dn", kBoolean},
    {"dts_delta_threshold", kValue}, {"dts_error_threshold", kValue}, {"dump", kBoolean},
    {"dump_attachment", kValue}, {"enc_time_base", kValue}, {"encoders", kValue}, {"f", kValue},
    {"filter", kValue}, {"filter_complex", kValue}, {"filter_complex_script", kValue},
    {"filter_complex_threads", kValue}, {"filter_hw_device", kValue}, {"filter_script", kValue},
    {"filter_threads", kValue}, {"filters", kValue}, {"find_stream_info", kBoolean},
    {"fix_sub_duration", kBoolean}, {"force_fps", kBoolean}, {"force_key_frames", kValue},
    {"formats", kValue}, {"fpre", kValue}, {"frame_drop_threshold", kValue}, {"frames", kValue},
    {"fs", kValue}, {"guess_layout_max", kValue}, {"h", kValue}, {"help", kValue},
    {"hex", kBoolean}, {"hide_banner", kBoolean}, {"hwaccel", kValue}, {"hwaccel_device", kValue},
    {"hwaccel_output_format", kValue}, {"hwaccels", kValue}, {"ignore_unknown", kBoolean},
    {"init_hw_device", kValue}, {"inter_matrix", kValue}, {"intra", kBoolean},
    {"intra_matrix", kValue}, {"isync", kBoolean}, {"itsoffset", kValue}, {"itsscale", kValue},
    {"lavfi", kValue}, {"layouts", kValue}, {"loglevel", kValue}, {"map", kValue},
    {"map_channel", kValue}, {"map_chapters", kValue}, {"map_metadata", kValue},
    {"max_alloc", kValue}, {"max_error_rate", kValue}, {"max_muxing_queue_size", kValue},
    {"metadata", kValue}, {"muxdelay", kValue}, {"muxers", kValue}, {"muxpreload", kValue},
    {"n", kBoolean}, {"pass", kValue}, {"passlogfile", kValue}, {"pix_fmt", kValue},
    {"pix_fmts", kValue}, {"pre", kValue}, {"profile", kValue}, {"program", kValue},
    {"progress", kValue}, {"protocols", kValue}, {"psnr", kBoolean}, {"q", kValue},
    {"qphist", kBoolean}, {"qscale", kValue}, {"qsv_device", kValue}, {"r", kValue},
    {"rc_override", kValue}, {"re", kBoolean}, {"reinit_filter", kValue}, {"report", kFlag},
    {"s", kValue}, {"same_quant", kFlag}, {"sameq", kFlag}, {"sample_fmt", kValue},
    {"sample_fmts", kValue}, {"scodec", kValue}, {"sdp_file", kValue}, {"seek_timestamp", kValue},
    {"shortest", kBoolean}, {"sinks", kValue}, {"sn", kBoolean}, {"sources", kValue},
    {"spre", kValue}, {"ss", kValue}, {"sseof", kValue}, {"stag", kValue},
    {"start_at_zero", kBoolean}, {"stats", kBoolean}, {"stdin", kBoolean}, {"stream_loop", kValue},
    {"streamid", kValue}, {"t", kValue}, {"tag", kValue}, {"target", kValue},
    {"thread_queue_size", kValue}, {"time_base", kValue}, {"timecode", kValue},
    {"timelimit", kValue}, {"timestamp", kValue}, {"to", kValue}, {"top", kValue},
    {"tvstd", kValue}, {"v", kValue}, {"vbsf", kValue}, {"vc", kValue}, {"vcodec", kValue},
    {"version", kValue}, {"vf", kValue}, {"vframes", kValue}, {"vn", kBoolean}, {"vol", kValue},
    {"vpre", kValue}, {"vstats", kFlag}, {"vstats_file", kValue}, {"vstats_version", kValue},
    {"vsync", kValue}, {"vtag", kValue}, {"xerror", kBoolean}, {"y", kBoolean},
};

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

struct CodecParamWriter {
  const char* library;  // x264-params and x264opts go to x264, x265-params to x265
  const char* key;      // the parameter's name, after the library has turned '_' into '-'
};

// x264's and x265's parameters whose value names a file they write (the x264 and x265 2.9 in the
// build): the first pass's statistics, x264's decoded pictures and compiled OpenCL kernels, x265's
// per-frame statistics and its analysis for later encodes.
constexpr CodecParamWriter kCodecParamWriters[] = {
    {"x264", "stats"}, {"x264", "dump-yuv"}, {"x264", "opencl-clbin"},
    {"x265", "stats"}, {"x265", "csv"},      {"x265", "analysis-save"},
    {"x265", "analysis-reuse-file"},
};

struct SchemeName {
  const char* name;
  Scheme scheme;
};

// The build's output protocols (`-protocols`), and the muxers that send to a URL of their own.
constexpr SchemeName kSchemes[] = {
    {"file", Scheme::File},          {"pipe", Scheme::Pipe},
    {"crypto", Scheme::Crypto},      {"md5", Scheme::Md5},
    {"tee", Scheme::Tee},            {"ffrtmpcrypt", Scheme::Network},
    {"ffrtmphttp", Scheme::Network}, {"ftp", Scheme::Network},
    {"gopher", Scheme::Network},     {"http", Scheme::Network},
    {"httpproxy", Scheme::Network},  {"https", Scheme::Network},
    {"icecast", Scheme::Network},    {"prompeg", Scheme::Network},
    {"rtmp", Scheme::Network},       {"rtmpe", Scheme::Network},
    {"rtmps", Scheme::Network},      {"rtmpt", Scheme::Network},
    {"rtmpte", Scheme::Network},     {"rtmpts", Scheme::Network},
    {"rtp", Scheme::Network},        {"srtp", Scheme::Network},
    {"tcp", Scheme::Network},        {"tls", Scheme::Network},
    {"udp", Scheme::Network},        {"udplite", Scheme::Network},
    {"rtsp", Scheme::Network},       {"sap", Scheme::Network},
};

}  // namespace

const MainTakes* FindMainOption(std::string_view name) {
  for (const MainOption& option : kMainOptions) {
    if (name == option.name) return &option.takes;
  }
  return nullptr;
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

bool IsCodecParamWriter(std::string_view option, std::string_view key) {
  const std::string_view library = option.substr(0, 4);
  for (const CodecParamWriter& writer : kCodecParamWriters) {
    if (library == writer.library && key == writer.key) return true;
  }
  return false;
}

Scheme FindScheme(std::string_view name) {
  for (const SchemeName& entry : kSchemes) {
    if (name == entry.name) return entry.scheme;
  }
  return Scheme::Unknown;
}
