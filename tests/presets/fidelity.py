"""How close an export's files come to the stand-in host's test card: the picture decoded with
Debian's ffmpeg through the matrix and range each stream is tagged with, the sound decoded and
held against the samples the host served. The preset tests and scripts/fidelity measure with
this one module, so that the report shows what the tests hold the presets to.

The test card (timeline/timeline.h), for a frame of width w and height h:
  rows [0, h/4)      eight 75% bars;
  rows [h/4, h/2)    a grey ramp, black in column 0 to white in column w-1;
  rows [h/2, h)      a vertical grey ramp, a checkerboard of single pixels, a moving square.
Its sound is a logarithmic sweep from 20 Hz to 20 kHz (at most 0.45 of the rate) over the first
two thirds of the samples, then silence.
"""

import dataclasses
import json
import math
import re
import subprocess

import numpy as np

BARS = [(191, 191, 191), (191, 191, 0), (0, 191, 191), (0, 191, 0),
        (191, 0, 191), (191, 0, 0), (0, 0, 191), (0, 0, 0)]
SWEEP_LOW_HZ, SWEEP_HIGH_HZ, SWEEP_HIGHEST_OF_RATE = 20.0, 20000.0, 0.45
# The sound's SNR is also given up to here: lossy codecs give up the top octave first.
LOW_BAND_HZ = 10000.0
# The difference picture shows an error of one 8-bit level this bright (of 255).
DIFFERENCE_GAIN = 32
# ffprobe's color_space names and the matrices they stand for. Untagged YUV goes through
# BT.601, as players take it.
MATRICES = {"bt709": "bt709", "bt470bg": "bt601", "smpte170m": "bt601", "bt2020nc": "bt2020",
            "smpte240m": "smpte240m", "fcc": "fcc"}
LOSSLESS_AUDIO = ("flac", "alac", "wavpack", "tta")


@dataclasses.dataclass(frozen=True)
class Source:
    """What one generation's plug-in sent the encoder: frames (n, h, w, 3) at 16 bits, and
    sample frames (n, channels) scaled to 32-bit integer full scale."""

    frames: np.ndarray
    bits: int  # of each picture channel as sent: 8 (BGR) or 16 (RGBA)
    samples: np.ndarray
    sample_float: bool  # float samples (64-bit plug-in) or 16-bit integers
    rate: int


@dataclasses.dataclass(frozen=True)
class VideoFigures:
    pix_fmt: str
    bits: int  # of the stored samples
    chroma: str  # "4:2:0", "4:2:2", "4:4:4" or "RGB"
    matrix: str  # what the decode went through: "bt709", ..., or "-" for RGB
    range: str  # "tv", "pc", or "-" for RGB
    bar_max: int  # 8-bit levels, as an 8-bit display shows the decoded picture
    bar_mean: float
    levels: int  # distinct 16-bit values along the middle row of the horizontal ramp
    ramp_bits: float  # the ramp's precision against the ideal ramp, see ramp_bits()
    psnr: float  # dB over every frame, at the source's precision; inf when exact; None: resized


@dataclasses.dataclass(frozen=True)
class AudioFigures:
    codec: str
    bits: int  # of the stored integer samples; 32 for float; 0 for lossy codecs
    holds_input: bool  # the stored format holds every sample sent exactly
    exact: bool = None  # lossless codecs: every sample came back unchanged
    steps: float = None  # lossless integer codecs: the largest error in steps of the format
    snr: float = None  # lossy codecs: dB over the whole timeline
    snr_low: float = None  # lossy codecs: dB while the sweep is below LOW_BAND_HZ


def run(command, stdin=None):
    done = subprocess.run(command, input=stdin, stdin=None if stdin else subprocess.DEVNULL,
                          capture_output=True)
    assert done.returncode == 0, \
        f"{' '.join(command)}: {done.stderr.decode(errors='replace').strip()}"
    return done.stdout


def probe(media):
    """Every stream of the file, with what the figures depend on."""
    out = run(["ffprobe", "-v", "error", "-show_entries",
               "stream=index,codec_type,codec_name,profile,width,height,pix_fmt,"
               "bits_per_raw_sample,bits_per_sample,color_space,color_range,sample_fmt,"
               "sample_rate,channels", "-of", "json", media])
    return json.loads(out)["streams"]


def _number(stream, key):
    value = stream.get(key, "0")
    return int(value) if str(value).isdigit() else 0


# ---- the test card's layout

def bar_boxes(width, height):
    """(x0, x1, y0, y1) of a square at the centre of each bar, an eighth of the bar's size
    across: clear of the blocks a codec codes the bar's edges in, down to 320x180."""
    bar_width, band = width // 8, height // 4
    boxes = []
    for i in range(8):
        x0, x1 = i * bar_width, (i + 1) * bar_width if i < 7 else width
        half = max(1, min(x1 - x0, band) // 16)
        cx, cy = (x0 + x1) // 2, band // 2
        boxes.append((cx - half, cx + half, cy - half, cy + half))
    return boxes


def ramp_row(height):
    """The middle row of the horizontal ramp."""
    return (height // 4 + height // 2) // 2


def ideal_ramp(width):
    """The horizontal ramp at 16 bits, before any plug-in rounds it."""
    steps = np.arange(width, dtype=np.int64)
    return (steps * 65535 + (width - 1) // 2) // max(1, width - 1)


def sweep_below(samples, rate, hz):
    """Sample frames during which the sweep is below hz."""
    count = samples * 2 // 3
    growth = math.log(min(SWEEP_HIGH_HZ, SWEEP_HIGHEST_OF_RATE * rate) / SWEEP_LOW_HZ)
    seconds = count / rate
    until = seconds * math.log(hz / SWEEP_LOW_HZ) / growth if hz > SWEEP_LOW_HZ else 0.0
    return min(count, int(until * rate))


# ---- sources

def read_source(video_file, audio_file, generation, width, height, channels, rate):
    """The streams `hostsim expected` wrote for a generation's plug-in (a wine_plugins
    Generation), in the raw formats it hands the encoder."""
    if generation.pix_fmt == "bgr24":
        raw = np.fromfile(video_file, dtype=np.uint8).reshape(-1, height, width, 3)
        frames, bits = raw[..., ::-1].astype(np.uint16) * 257, 8  # BGR to RGB
    elif generation.pix_fmt == "rgba64le":
        raw = np.fromfile(video_file, dtype="<u2").reshape(-1, height, width, 4)
        frames, bits = raw[..., :3], 16
    else:
        raise AssertionError(f"no reading of {generation.pix_fmt} frames")
    if generation.sample_fmt == "s16le":
        samples = np.fromfile(audio_file, dtype="<i2").astype(np.float64) * 65536
        sample_float = False
    elif generation.sample_fmt == "f32le":
        samples = np.fromfile(audio_file, dtype="<f4").astype(np.float64) * 2.0 ** 31
        sample_float = True
    else:
        raise AssertionError(f"no reading of {generation.sample_fmt} samples")
    return Source(frames, bits, samples.reshape(-1, channels), sample_float, rate)


# ---- picture

# Kr and Kb of each matrix: Y = Kr R + (1 - Kr - Kb) G + Kb B.
COEFFICIENTS = {"bt709": (0.2126, 0.0722), "bt601": (0.299, 0.114), "bt2020": (0.2627, 0.0593),
                "smpte240m": (0.212, 0.087), "fcc": (0.30, 0.11)}


def nearest8(values):
    """16-bit values rounded to the nearest 8-bit level."""
    return ((values.astype(np.uint32) * 255 + 32767) // 65535).astype(np.int32)


# Packed RGB formats a decoder may give: their channels in memory order (x: unused).
PACKED_RGB = {"rgb24": "rgb", "bgr24": "bgr", "rgba": "rgba", "bgra": "bgra", "argb": "argb",
              "abgr": "abgr", "rgb0": "rgbx", "bgr0": "bgrx", "0rgb": "xrgb", "0bgr": "xbgr",
              "rgb48le": "rgb", "bgr48le": "bgr", "rgba64le": "rgba", "bgra64le": "bgra"}


def layout_of(pix_fmt):
    """(chroma, bits): chroma "RGB", "4:2:0", "4:2:2" or "4:4:4"; bits per sample."""
    deep = re.search(r"(\d+)le$", pix_fmt)
    bits = int(deep[1]) if deep else 8
    if pix_fmt in PACKED_RGB:
        return "RGB", 16 if pix_fmt.endswith("64le") or pix_fmt.endswith("48le") else 8
    planar = re.fullmatch(r"(gbra?p|yuva?(420|422|444)p|yuvj(420|422|444)p)(\d+le)?", pix_fmt)
    if not planar:
        raise AssertionError(f"no measure for the pixel format {pix_fmt}")
    if pix_fmt.startswith("gbr"):
        return "RGB", bits
    return {"420": "4:2:0", "422": "4:2:2", "444": "4:4:4"}[planar[2] or planar[3]], bits


def conversion(stream, matrix=None):
    """(matrix, range) to decode through: the stream's tags unless a matrix is forced."""
    if layout_of(stream["pix_fmt"])[0] == "RGB":
        return "-", "-"
    chosen = matrix or MATRICES.get(stream.get("color_space"), "bt601")
    full = stream.get("color_range") == "pc" or stream["pix_fmt"].startswith("yuvj")
    return chosen, "pc" if full else "tv"


def _doubled(plane, axis, size, cosited):
    """Twice as many samples along an axis, cut to size. Co-sited chroma (as H.264 and ProRes
    place it across a row, and as players take untagged streams) sits on every other luma
    sample; otherwise each chroma sample sits between two luma samples."""
    n = plane.shape[axis]
    after = plane.take(list(range(1, n)) + [n - 1], axis)  # the last one repeated
    if cosited:
        pairs = [plane, 0.5 * (plane + after)]
    else:
        before = plane.take([0] + list(range(n - 1)), axis)
        pairs = [0.75 * plane + 0.25 * before, 0.75 * plane + 0.25 * after]
    doubled = np.stack(pairs, axis + 1)
    shape = plane.shape[:axis] + (2 * n,) + plane.shape[axis + 1:]
    return doubled.reshape(shape).take(range(size), axis)


def decode_video(media, stream, matrix, colour_range):
    """The video stream as Debian's ffmpeg decodes it, in the samples it holds, turned into RGB
    here through the given matrix and range: (frames (n, h, w, 3), luma (n, h, w)), both at
    16 bits. ffmpeg's own scaler would add errors of its own: its 16-bit RGB puts white at
    65283, and it does not convert between 16-bit formats exactly."""
    width, height, pix_fmt = stream["width"], stream["height"], stream["pix_fmt"]
    chroma, bits = layout_of(pix_fmt)
    raw = run(["ffmpeg", "-v", "error", "-nostdin", "-i", media, "-map", f"0:{stream['index']}",
               "-f", "rawvideo", "-pix_fmt", pix_fmt, "-"])
    samples = np.frombuffer(raw, dtype="u1" if bits == 8 else "<u2")
    if pix_fmt in PACKED_RGB:
        per_frame = height * width * len(PACKED_RGB[pix_fmt])
    else:
        wide, tall = {"RGB": (1, 1), "4:2:0": (2, 2), "4:2:2": (2, 1), "4:4:4": (1, 1)}[chroma]
        planes = 4 if pix_fmt.startswith(("gbra", "yuva")) else 3
        per_frame = height * width + (planes - 1) * -(-height // tall) * -(-width // wide)
    frames = [_frame_to_rgb(samples[at:at + per_frame].astype(np.float64), stream, matrix,
                            colour_range) for at in range(0, len(samples), per_frame)]
    return tuple(np.stack([f[k] for f in frames]) for k in (0, 1))


def _frame_to_rgb(samples, stream, matrix, colour_range):
    """One decoded frame's samples as (RGB (h, w, 3), luma (h, w)) at 16 bits."""
    width, height, pix_fmt = stream["width"], stream["height"], stream["pix_fmt"]
    chroma, bits = layout_of(pix_fmt)
    top = 2 ** bits - 1
    if pix_fmt in PACKED_RGB:
        order = PACKED_RGB[pix_fmt]
        pixels = samples.reshape(height, width, len(order)) / top
        rgb = np.stack([pixels[..., order.index(c)] for c in "rgb"], axis=-1)
        return _to16(rgb), _to16(rgb[..., 1])  # the measured ramps are grey
    wide, tall = {"RGB": (1, 1), "4:2:0": (2, 2), "4:2:2": (2, 1), "4:4:4": (1, 1)}[chroma]
    cw, ch = -(-width // wide), -(-height // tall)
    first = samples[:height * width].reshape(height, width)
    second, third = (samples[height * width + k * ch * cw:][:ch * cw].reshape(ch, cw)
                     for k in (0, 1))
    if chroma == "RGB":  # planes G, B, R
        g, b, r = first / top, second / top, third / top
        return _to16(np.stack([r, g, b], axis=-1)), _to16(g)
    y, u, v = first, second, third
    if wide == 2:
        u, v = (_doubled(c, 1, width, cosited=True) for c in (u, v))
    if tall == 2:
        u, v = (_doubled(c, 0, height, cosited=False) for c in (u, v))
    unit = 2 ** (bits - 8)
    if colour_range == "tv":
        y, u, v = (y - 16 * unit) / (219 * unit), (u - 128 * unit) / (224 * unit), \
            (v - 128 * unit) / (224 * unit)
    else:
        y, u, v = y / top, (u - 128 * unit) / top, (v - 128 * unit) / top
    kr, kb = COEFFICIENTS[matrix]
    r, b = y + 2 * (1 - kr) * v, y + 2 * (1 - kb) * u
    g = (y - kr * r - kb * b) / (1 - kr - kb)
    return _to16(np.stack([r, g, b], axis=-1)), _to16(y)


def _to16(values):
    return np.clip(np.rint(values * 65535), 0, 65535).astype(np.uint16)


def bar_errors(decoded):
    """Absolute 8-bit errors of every channel at every bar centre of every frame."""
    height, width = decoded.shape[1:3]
    errors = []
    for (x0, x1, y0, y1), want in zip(bar_boxes(width, height), BARS):
        patch = nearest8(decoded[:, y0:y1, x0:x1, :])
        errors.append(np.abs(patch - np.array(want, dtype=np.int32)).ravel())
    return np.concatenate(errors)


def ramp_bits(row):
    """The bits of a full-range quantiser whose error is that of the decoded ramp row against
    the ideal ramp: log2(65535 / (RMS error x sqrt 12)). 8-bit RGB gives 8.0, limited-range
    8-bit YUV 7.8 and 10-bit YUV 9.8; codec noise lowers it. Distinct levels alone do not show
    precision: a lossy codec's noise adds values even to an 8-bit staircase."""
    error = row.astype(np.float64) - ideal_ramp(len(row))
    rms = math.sqrt(float(np.mean(error ** 2)))
    return 16.0 if rms * math.sqrt(12) <= 1 else math.log2(65535 / (rms * math.sqrt(12)))


def psnr(decoded, source):
    """Over every pixel and channel, at the precision the source has (8 or 16 bits)."""
    if source.bits == 8:
        a, b, peak = nearest8(decoded), nearest8(source.frames), 255.0
    else:
        a, b, peak = decoded.astype(np.int64), source.frames.astype(np.int64), 65535.0
    assert len(a) == len(b), f"{len(a)} frames decoded, {len(b)} sent"
    mse = float(np.mean((a - b).astype(np.float64) ** 2))
    return math.inf if mse == 0 else 10 * math.log10(peak * peak / mse)


def measure_video(media, stream, source, matrix=None):
    """Figures of one video stream, and its frames decoded to 16-bit RGB. A stream of another
    size than the source (a scaled rendition) gets no PSNR."""
    chosen, colour_range = conversion(stream, matrix)
    decoded, luma = decode_video(media, stream, chosen, colour_range)
    row = luma[len(luma) // 2, ramp_row(stream["height"]), :]
    errors = bar_errors(decoded)
    same_size = decoded.shape[1:3] == source.frames.shape[1:3]
    figures = VideoFigures(
        pix_fmt=stream["pix_fmt"], bits=_number(stream, "bits_per_raw_sample") or 8,
        chroma=layout_of(stream["pix_fmt"])[0], matrix=chosen, range=colour_range,
        bar_max=int(errors.max()), bar_mean=float(errors.mean()), levels=len(np.unique(row)),
        ramp_bits=ramp_bits(row), psnr=psnr(decoded, source) if same_size else None)
    return figures, decoded


def comparison_picture(source, decoded, frame):
    """One frame side by side, as 8-bit RGB (h, 3w, 3): the source, the decoded picture, and
    their difference amplified, DIFFERENCE_GAIN per 8-bit level."""
    difference = np.abs(decoded[frame].astype(np.int64) - source.frames[frame].astype(np.int64))
    amplified = np.clip(np.rint(difference * DIFFERENCE_GAIN / 257.0), 0, 255)
    parts = [nearest8(source.frames[frame]), nearest8(decoded[frame]), amplified]
    return np.concatenate(parts, axis=1).astype(np.uint8)


def write_png(path, rgb):
    height, width, _ = rgb.shape
    run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
         "-s", f"{width}x{height}", "-i", "-", "-frames:v", "1", path],
        stdin=np.ascontiguousarray(rgb).tobytes())


# ---- sound

def _snr(decoded, want):
    noise = float(np.sum((decoded - want) ** 2))
    return math.inf if noise == 0 else 10 * math.log10(float(np.sum(want ** 2)) / noise)


def measure_audio(media, stream, source):
    """Figures of one audio stream against the samples sent, sample by sample; lossy streams
    are decoded at the source's rate."""
    codec = stream["codec_name"]
    lossless = codec.startswith("pcm_") or codec in LOSSLESS_AUDIO
    is_float = stream.get("sample_fmt", "").startswith(("flt", "dbl"))
    # Integers come back as 32-bit integers, which hold every integer format exactly.
    raw, dtype, scale = ("f32le", "<f4", 2.0 ** 31) if is_float else ("s32le", "<i4", 1.0)
    rate = [] if lossless else ["-ar", str(source.rate)]
    out = run(["ffmpeg", "-v", "error", "-nostdin", "-i", media, "-map", f"0:{stream['index']}",
               *rate, "-f", raw, "-c:a", "pcm_" + raw, "-"])
    channels = int(stream["channels"])
    decoded = np.frombuffer(out, dtype=dtype).astype(np.float64).reshape(-1, channels) * scale
    want = source.samples
    if not lossless:
        # Encoders pad the last frame; what they lose at the end counts as noise.
        decoded = np.concatenate([decoded, np.zeros((max(0, len(want) - len(decoded)),
                                                     channels))])[:len(want)]
        low = sweep_below(len(want), source.rate, LOW_BAND_HZ)
        return AudioFigures(codec, 0, False, snr=_snr(decoded, want),
                            snr_low=_snr(decoded[:low], want[:low]))
    assert len(decoded) == len(want), f"{media}: {len(decoded)} sample frames, {len(want)} sent"
    bits = 32 if is_float else _number(stream, "bits_per_raw_sample") or \
        _number(stream, "bits_per_sample")
    holds = is_float or (not source.sample_float and bits >= 16)
    worst = float(np.max(np.abs(decoded - want))) if len(want) else 0.0
    steps = None if is_float else worst / 2.0 ** (32 - bits)
    return AudioFigures(codec, bits, holds, exact=worst == 0, steps=steps)
