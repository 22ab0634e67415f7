#!/bin/sh
# Builds the Hello bundle: build.sh OUT [ORVUN_BUILD]
#   OUT          gets Hello.app (Info.json and Data/) and work/ (the sound and the compiled script)
#   ORVUN_BUILD  an Orvun build folder (default: build/default of this tree)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../../.." && pwd)
out=$1
build=${2:-$tree/build/default}
mkdir -p "$out/work"

# Half a second of a fading 660 Hz tone.
sox -q -n -r 44100 -c 1 -b 16 "$out/work/Chime.wav" synth 0.5 sine 660 fade 0 0.5 0.4 vol 0.5

# -debug writes Hello.dll.mdb beside Hello.dll: with it, exceptions name the file and line.
mcs -debug -target:library -nologo -r:"$build/Data/Managed/OrvunEngine.dll" -out:"$out/work/Hello.dll" \
    "$here/Scripts/Hello.cs"

# Files are looked for next to Hello.json, then in each --search folder: the sound and the
# script here, OrvunEngine.dll and the sample's "Diffuse" shader; the built-in block (the font, the
# cube) comes with orvun-content.
"$build/Tools/Content/orvun-content" "$here/Hello.json" "$out/Hello.app/Data" \
    --search "$out/work" --search "$build/Data/Managed" --search "$tree/Content/Sample"
cp "$here/Info.json" "$out/Hello.app/Info.json"
