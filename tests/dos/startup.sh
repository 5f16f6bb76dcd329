#!/usr/bin/env bash
# The DOS programs' start-up and exit, and QZXINI.EXE, in one DOSBox session
# without a display:
#   startup.sh DOS_DIR
# DOS_DIR is scripts/dos.sh --tests's output. Exits 77 (skipped) when DOSBox
# is not installed.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
dos="$(cd "$1" && pwd)"
command -v dosbox >/dev/null || { echo "SKIP: dosbox is not installed (scripts/setup.sh --dos)"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
c="$work/c"
mkdir -p "$c/SUB" "$c/FONTS" "$c/EMPTY" "$c/WRONG" "$work/home"
cp "$dos/QZX.EXE" "$dos/QZXINI.EXE" "$dos/tests/PROBE.EXE" "$dos/tests/RMPROBE.COM" "$c/"
cp "$dos/QZX31TIT.FNT" "$c/FONTS/"
cp "$dos/QZX.EXE" "$c/WRONG/"
printf x >>"$c/WRONG/QZX.EXE"

# RMPROBE.COM records what the real-mode DOS and BIOS report (video mode,
# vector 9, drive, directory, whether the tick moves) before and after
# each protected-mode program.
sed 's/$/\r/' >"$c/RUN.BAT" <<'BAT'
@echo off
cd \EMPTY
C:\QZXINI.EXE > C:\I_EMPTY.TXT
cd \WRONG
C:\QZXINI.EXE > C:\I_WRONG.TXT
cd \
QZXINI.EXE > I_SHOW1.TXT
cd \SUB
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R0.TXT > NUL
C:\PROBE.EXE > C:\P_OUT.TXT
if errorlevel 7 echo yes> C:\P_GE7.TXT
if errorlevel 8 echo yes> C:\P_GE8.TXT
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R1.TXT > NUL
C:\QZX.EXE > C:\Q1.TXT
if errorlevel 255 echo yes> C:\Q1_255.TXT
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R2.TXT > NUL
cd \
QZXINI.EXE c:\fonts > I_SET.TXT
QZXINI.EXE > I_SHOW2.TXT
cd \SUB
C:\QZX.EXE > C:\Q2.TXT
if errorlevel 255 echo yes> C:\Q2_255.TXT
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R3.TXT > NUL
C:\QZX.EXE > C:\Q3.TXT
if errorlevel 255 echo yes> C:\Q3_255.TXT
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R4.TXT > NUL
C:\PROBE.EXE fault > C:\F_OUT.TXT
if errorlevel 255 echo yes> C:\F_255.TXT
C:\RMPROBE.COM
copy RMCALLS.TXT C:\R5.TXT > NUL
exit
BAT

HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  dosbox -c "mount c $c" -c "c:" -c "RUN.BAT" >"$work/dosbox.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || { echo "dosbox ended with status $rc"; cat "$work/dosbox.log"; exit 1; }
exec python3 "$here/check_startup.py" "$c" "$dos"
