#!/usr/bin/env bash
# Fails when a module includes a header of a module above it, or when a module's build compiles
# another module's sources by path (another module's code, test support included, comes through
# that module's library). Arguments: the source root, then the module folders from lowest to
# highest (the order of ORVUN_MODULES in CMakeLists.txt).
set -uo pipefail
root=$1
shift
modules=("$@")
status=0
# A module's own files: its folder without the modules nested in it (those are checked as themselves).
own_files() {
  local module=$1 prune=() other
  for other in "${modules[@]}"; do
    [[ $other == "$module"/* ]] && prune+=(-path "$root/$other" -prune -o)
  done
  shift
  find "$root/$module" "${prune[@]}" \( "$@" \) -print0
}
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
for ((i = 0; i < ${#modules[@]}; i++)); do
  module=${modules[i]}
  [ -d "$root/$module" ] || continue
  own_files "$module" -name '*.h' -o -name '*.cpp' >"$sources"
  for ((j = i + 1; j < ${#modules[@]}; j++)); do
    above=${modules[j]}
    # A module nested in the folder of one above it may still include its own headers.
    hits=$(xargs -0 -r grep -HnE "#include [<\"]$above/" <"$sources" |
      grep -vE "#include [<\"]$module/")
    if [ -n "$hits" ]; then
      echo "$module must not include $above (it is above it):"
      echo "$hits"
      status=1
    fi
  done
done
for module in "${modules[@]}"; do
  [ -d "$root/$module" ] || continue
  hits=$(own_files "$module" -name CMakeLists.txt -o -name '*.cmake' |
    xargs -0 -r grep -HnE '(\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/|\.\./)[^ )"]*\.(c|cc|cpp)\b' |
    grep -vE "\\\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/$module/")
  if [ -n "$hits" ]; then
    echo "$module compiles sources of another module by path (link that module's library instead):"
    echo "$hits"
    status=1
  fi
done
[ $status -eq 0 ] && echo "layering: no module includes a module above it or compiles another's sources"
exit $status
