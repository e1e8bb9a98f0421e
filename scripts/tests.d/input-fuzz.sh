#!/usr/bin/env bash
# input-fuzz.sh ROOT [SECONDS] -- fuzzes every reader of outside input with libFuzzer and
# AddressSanitizer: data archives (each member read at what it holds), images (DDS and the
# other formats through the engine's decoding), WAV sounds, .pro models with their .mtl, .pft
# font metrics and whole font files, dev.cfg and hscore.dat. The targets are built once, then run
# side by side for SECONDS each (15 unless given), each from a small seed corpus made from the
# game folder the build wrote; the archive and font-file targets also start from crafted
# archives (a deflate bomb, members whose headers claim more or less than they hold) and a
# dictionary of ZIP header fields. Exits
# non-zero when any target finds a crash, a leak, a hang or an allocation over 512 MB.
set -euo pipefail
root=${1:?usage: input-fuzz.sh <project root> [seconds]}
seconds=${2:-15}
out=$root/build/fuzz-input
rm -rf "$out"
mkdir -p "$out"

# The game folder of the test build (setup.sh test), or of any other build.
game=""
for candidate in "$root/build/debug/game" "$root"/build/*/game; do
  if [ -f "$candidate/data/game.dat" ]; then
    game=$candidate
    break
  fi
done
[ -n "$game" ] || { echo "input-fuzz: no built game folder under $root/build" >&2; exit 1; }

flags=(-std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I "$root/Tests/Fuzz" -I "$root/Platform/Engine" -I "$root/Platform/System"
  -I "$root/Source/EngineBase" -I "$root/Source/Game" -I /usr/include/AL
  $(pkg-config --cflags sdl2 SDL2_image libzip))
e=$root/Platform/Engine
sys=$root/Platform/System
f=$root/Tests/Fuzz
declare -A sources=(
  [archive]="$f/ArchiveFuzz.cpp $e/EngineArchive.cpp $e/EngineFiles.cpp $sys/Paths.cpp"
  [image]="$f/ImageFuzz.cpp $e/EngineTexture.cpp $e/EngineDds.cpp $e/ImageCheck.cpp $sys/Paths.cpp"
  [wav]="$f/WavFuzz.cpp $e/SndSamples.cpp"
  [pro-model]="$f/ProModelFuzz.cpp $e/EngineObject.cpp $e/EngineMaterial.cpp $sys/Paths.cpp"
  [font-metrics]="$f/FontMetricsFuzz.cpp $e/FontMetrics.cpp"
  [font-file]="$f/FontFileFuzz.cpp $e/FontLoad.cpp $e/FontMetrics.cpp $e/EngineTexture.cpp $e/EngineDds.cpp $e/ImageCheck.cpp $e/EngineArchive.cpp $sys/Paths.cpp"
  [dev-cfg]="$f/DevConfigFuzz.cpp $root/Source/EngineBase/Config.cpp $sys/Paths.cpp"
  [hscore]="$f/HighScoreFuzz.cpp $root/Source/Game/GameStats.cpp $root/Source/EngineBase/ErrorReport.cpp $sys/Paths.cpp"
)
declare -A libs=(
  [archive]="-lzip" [image]="-lSDL2_image -lSDL2" [wav]="-lopenal" [pro-model]="-ltinyobjloader" [font-metrics]=""
  [font-file]="-lzip -lSDL2_image -lSDL2" [dev-cfg]="" [hscore]=""
)
targets=(archive image wav pro-model font-metrics font-file dev-cfg hscore)

# Built once, side by side.
pids=()
for t in "${targets[@]}"; do
  # shellcheck disable=SC2086
  clang++ "${flags[@]}" ${sources[$t]} ${libs[$t]} -o "$out/$t-fuzz" 2> "$out/$t-build.log" &
  pids+=($!)
done
built=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "input-fuzz: ${targets[$i]} did not build:" >&2
    cat "$out/${targets[$i]}-build.log" >&2
    built=1
  fi
done
[ $built -eq 0 ] || exit 1

# Seeds: the smallest files of each kind in the game's archive, its fonts and dev.cfg, and a few
# small images of the formats the archive has none of.
python3 - "$game" "$out" <<'PY'
import os, struct, sys, zipfile, zlib
game, out = sys.argv[1], sys.argv[2]
def put(target, name, data):
    os.makedirs(os.path.join(out, target + "-corpus"), exist_ok=True)
    with open(os.path.join(out, target + "-corpus", name), "wb") as f:
        f.write(data)
archive = zipfile.ZipFile(os.path.join(game, "data", "game.dat"))
entries = sorted(archive.infolist(), key=lambda i: i.file_size)
def smallest(ext, count):
    return [i for i in entries if i.filename.lower().endswith(ext)][:count]
for ext in (".jpg", ".pcx", ".dds"):
    for i in smallest(ext, 2):
        put("image", os.path.basename(i.filename), archive.read(i))
for i in smallest(".wav", 3):
    put("wav", os.path.basename(i.filename), archive.read(i))
names = {i.filename.lower(): i for i in entries}
for i in smallest(".pro", 3):
    mtl = names.get(i.filename.lower()[:-4] + ".mtl")
    put("pro-model", os.path.basename(i.filename), archive.read(i) + (b"\0" + archive.read(mtl) if mtl else b""))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
rows = b"".join(b"\0" + bytes([x * 60, y * 60, 128, 255]) * 1 for y in range(3) for x in range(1))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 3, 8, 6, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
put("image", "small.png", png)
put("image", "small.tga", bytes([0, 0, 2]) + bytes(9) + struct.pack("<HHBB", 2, 2, 32, 0x28) + bytes(range(16)))
bmp_pixels = bytes(range(12)) + bytes(4)
put("image", "small.bmp", b"BM" + struct.pack("<IHHI", 54 + 16, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bmp_pixels)
for font in sorted(os.listdir(os.path.join(game, "data"))):
    if font.lower().endswith(".pft"):
        path = os.path.join(game, "data", font)
        with open(path, "rb") as f:
            put("font-file", font, f.read())
        with zipfile.ZipFile(path) as z:
            for n in z.namelist():
                if n.lower() == "metrics.txt":
                    put("font-metrics", font + ".txt", z.read(n))
with open(os.path.join(game, "data", "dev.cfg"), "rb") as f:
    cfg = f.read()
put("dev-cfg", "game", cfg)
put("dev-cfg", "short", cfg[:100])
put("dev-cfg", "size-as-stored", struct.pack("<i", 7) + cfg[4:40] + struct.pack("<ii", 800, 600) + cfg[48:])
put("hscore", "bests", struct.pack("<iii", 1200, 1700, 4))
put("hscore", "short", struct.pack("<iii", 1, 2, 3)[:11])
put("hscore", "long", struct.pack("<iiii", -50, 7, 9, 99))

# Crafted archives: members whose two headers claim another size than they hold, and a bomb.
def zip_of(members):
    """members: (name, deflated bytes, crc, claimed size) -> a ZIP with the claim in both headers"""
    body, central = b"", b""
    for name, packed, crc, claimed in members:
        n = name.encode()
        central += struct.pack("<IHHHHIIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, crc, len(packed), claimed,
                               len(n), 0, 0, 0, 0, 0, len(body)) + n
        body += struct.pack("<IHHHIIIIHH", 0x04034b50, 20, 0, 8, 0, crc, len(packed), claimed, len(n), 0) + n + packed
    return body + central + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, len(members), len(members), len(central), len(body), 0)
def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush(), zlib.crc32(data) & 0xffffffff
small, small_crc = deflated(bytes(range(256)) * 16)
bomb, bomb_crc = deflated(bytes(8 << 20))
for name, claimed in (("claims-4g", 0xfffffff0), ("claims-48m", 48 << 20), ("one-short", 4097), ("one-long", 4095)):
    put("archive", name, zip_of([(name + ".tga", small, small_crc, claimed)]))
put("archive", "bomb", zip_of([("bomb.tga", bomb, bomb_crc, 8 << 20)]))
put("archive", "bomb-small-header", zip_of([("bomb.tga", bomb, bomb_crc, 4096)]))
put("archive", "members", zip_of([(os.path.basename(i.filename), *deflated(archive.read(i)), i.file_size)
                                  for i in smallest(".wav", 1) + smallest(".mtl", 2)]))
for font in sorted(os.listdir(os.path.join(game, "data"))):
    if font.lower().endswith(".pft"):
        with zipfile.ZipFile(os.path.join(game, "data", font)) as z:
            parts = [(i.filename, *deflated(z.read(i)), i.file_size) for i in z.infolist()]
        atlas = [k for k, p in enumerate(parts) if p[0].lower() != "metrics.txt"]
        for k in atlas[:1]:
            lying = list(parts)
            lying[k] = (parts[k][0], parts[k][1], parts[k][2], 48 << 20)
            put("font-file", font + "-atlas-claims-48m", zip_of(lying))
        break
with open(os.path.join(out, "zip.dict"), "w") as d:
    for word in (b"PK\x03\x04", b"PK\x01\x02", b"PK\x05\x06", b"\x14\x00", b"\x08\x00", b"\x00\x00\x00\x00",
                 b"\xf0\xff\xff\xff", b"\x00\x00\x00\x03", b"\x01\x10\x00\x00"):
        d.write('"' + "".join("\\x%02x" % c for c in word) + '"\n')
PY

# Run side by side, each for the same fixed time; any finding fails the step.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
export TMPDIR=$out/tmp  # the working folders of the file readers' targets
mkdir -p "$TMPDIR"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t-corpus" "$out/$t-found"
  dict=()
  case $t in archive|font-file) dict=(-dict="$out/zip.dict") ;; esac
  (cd "$out/$t-found" && exec "$out/$t-fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -malloc_limit_mb=512 -max_len=65536 -print_final_stats=1 "${dict[@]}" "$out/$t-corpus" > "$out/$t.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "input-fuzz: $t clean: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') runs"
  else
    echo "input-fuzz: $t FOUND A FAULT (inputs in $out/$t-found):" >&2
    tail -n 40 "$out/$t.log" >&2
    status=1
  fi
done
rm -rf "$TMPDIR"
exit $status
