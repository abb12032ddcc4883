@echo off
rem Joins every "<stem>.video.<v>" in a folder with its "<stem>.audio.<a>" into "<stem>.<v>",
rem copying both streams as they are (no re-encoding). The two parts are kept.
rem
rem   join-video-audio.cmd FFMPEG_FOLDER [FOLDER [VIDEO_EXT AUDIO_EXT]]
rem
rem FFMPEG_FOLDER  the folder of ffmpeg.exe with its final backslash, or "" for ffmpeg.exe on the PATH
rem FOLDER         where the parts are; absent or "." for the current folder (the plug-in runs its
rem                post-command in the export folder)
rem VIDEO_EXT      extension of the video part and of the joined file; mp4 when absent
rem AUDIO_EXT      extension of the audio part; m4a when absent
rem
rem A video part without its audio part is left alone. Exits with 1 when a join failed.
setlocal EnableExtensions DisableDelayedExpansion
set "ffmpeg=%~1ffmpeg.exe"
set "folder=%~2"
if not defined folder set "folder=."
set "vext=%~3"
if not defined vext set "vext=mp4"
set "aext=%~4"
if not defined aext set "aext=m4a"
rem MP4 and MOV players want the index first and the colour atom present.
set "muxer="
if /i "%vext%"=="mp4" set "muxer=-movflags +faststart+write_colr"
if /i "%vext%"=="mov" set "muxer=-movflags +faststart+write_colr"

if not exist "%folder%\*" exit /b 1
pushd "%folder%"
set "failed=0"
rem The name goes to :join in a variable, never as an argument: CALL would expand a "%" in it
rem once more.
for %%V in (*.video.%vext%) do (
  set "part=%%~nV"
  call :join
)
popd
exit /b %failed%

:join
rem "part" is "<stem>.video".
set "stem=%part:~0,-6%"
if not exist "%stem%.audio.%aext%" exit /b 0
"%ffmpeg%" -nostdin -v error -y -i "%stem%.video.%vext%" -i "%stem%.audio.%aext%" -map 0:v -map 1:a -c copy %muxer% "%stem%.%vext%"
if errorlevel 1 set "failed=1"
exit /b 0
