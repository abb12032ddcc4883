"""scripts/ffmpeg-cache, the one place that names the ffmpeg cache folder for the scripts, the
build and the tests (wine_plugins.ffmpeg_dir asks it; the tests' build is held to it by
test_generation)."""

import os
import subprocess

import pytest

import wine_plugins as wp

HOME = "/home/someone"
DEFAULT = HOME + "/.cache/export-plugins/ffmpeg"

CASES = {
    "default": ({}, DEFAULT),
    "XDG_CACHE_HOME": ({"XDG_CACHE_HOME": "/var/cache/me"}, "/var/cache/me/export-plugins/ffmpeg"),
    "an empty XDG_CACHE_HOME": ({"XDG_CACHE_HOME": ""}, DEFAULT),
    "a relative XDG_CACHE_HOME": ({"XDG_CACHE_HOME": "cache"}, DEFAULT),
    "FFMPEG_CACHE before XDG_CACHE_HOME":
        ({"FFMPEG_CACHE": "/opt/ffmpeg", "XDG_CACHE_HOME": "/var/cache/me"}, "/opt/ffmpeg"),
}


def cache(env, *args):
    clean = {k: v for k, v in os.environ.items() if k not in ("FFMPEG_CACHE", "XDG_CACHE_HOME")}
    done = subprocess.run([wp.FFMPEG_CACHE, *args], env=dict(clean, HOME=HOME, **env),
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()


@pytest.mark.parametrize("env,folder", CASES.values(), ids=CASES)
def test_the_cache_folder_follows_the_environment(env, folder):
    assert cache(env) == folder
    generations = {cache(env, str(bits)) for bits in wp.BITS}
    assert len(generations) == len(wp.BITS)
    assert {os.path.dirname(g) for g in generations} == {folder}
