#!/usr/bin/env bash
# Keeps the source folders in one-way layers: a file includes headers of its own folder or of
# folders in lower layers only, and the library folders include no Qt header outside Qt Core.
#   check-layers.sh SOURCE_DIR QT_CORE_INCLUDE_DIR
set -u
src=$1/src
qtcore=$2

# Folder and its layer, from the bottom up. Folders of one layer do not include each other.
declare -A layer=(
  [image]=1 [core]=2 [link]=3
  [ui]=4
  [channels]=5 [functions]=5 [identity]=5 [transfer]=5
  [shell]=6
  [app]=7 [cli]=7
)
library=(image core link)

status=0
fail() { echo "layering: $1"; status=1; }

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  [ -n "${layer[$folder]:-}" ] || { fail "src/$folder is in no layer"; continue; }
done

is_library() { local f; for f in "${library[@]}"; do [ "$f" = "$1" ] && return 0; done; return 1; }

while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  own=${layer[$folder]:-0}
  while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/ ]] || continue
    other=${BASH_REMATCH[1]}
    [ "$other" = "$folder" ] && continue
    theirs=${layer[$other]:-99}
    if [ "$theirs" -ge "$own" ]; then
      fail "$rel includes $other/ (layer $theirs), above or beside its own layer $own: ${line//[[:space:]]/ }"
    fi
  done < "$file"
  if is_library "$folder"; then
    while IFS= read -r header; do
      [ -e "$qtcore/$header" ] || fail "$rel is in the widget-free library but includes <$header>"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(Q[A-Za-z]*\)>.*/\1/p' "$file")
  fi
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)

# Every folder's sources go into one target.
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  targets=$(grep -ho 'target_sources(\s*[A-Za-z0-9_-]*' "$dir"/CMakeLists.txt "$dir"/*.cmake 2>/dev/null |
            sed 's/target_sources(\s*//' | sort -u | tr '\n' ' ')
  [ "$(echo $targets | wc -w)" -le 1 ] || fail "src/$folder adds sources to more than one target: $targets"
done

[ $status -eq 0 ] && echo "layering: every include goes down"
exit $status
