#!/usr/bin/env bash
# The layering check: every folder of the program includes only the folders it may.
#   core     → core
#   store    → store, core
#   domain   → domain, store, core
#   platform → platform
#   services → services, domain, store, core, platform (net_*, proc_* and file_* only)
#   ui       → ui, domain, store, core, platform (gui_* and file_* only)
#   app      → everything above
#   updater  → updater alone (it links nothing of the program)
# Prints each include that breaks the rule as "file:line: folder may not include …" and exits 1.
# Outside core/ a text is known by its name (txt::Save): a numbered one (Str{101}, Str kSave{101},
# static_cast<Str>(101)) is printed as "file:line: a text is named …" and fails the check too.
#
# Usage: scripts/check-layers.sh [project root, default the one above this script]
set -uo pipefail
root=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"}
cd "$root" || exit 2

allowed() {  # allowed FOLDER INCLUDED_PATH
  local from=$1 to=$2 target=${2%%/*}
  case $from in
    core) [[ $target == core ]] ;;
    store) [[ $target == store || $target == core ]] ;;
    domain) [[ $target == domain || $target == store || $target == core ]] ;;
    platform) [[ $target == platform ]] ;;
    services) [[ $target == services || $target == domain || $target == store || $target == core ||
                 $to == platform/net_* || $to == platform/proc_* || $to == platform/file_* ]] ;;
    ui) [[ $target == ui || $target == domain || $target == store || $target == core || $to == platform/gui_* ||
           $to == platform/file_* ]] ;;
    app) [[ $target == app || $target == ui || $target == services || $target == domain || $target == store ||
            $target == core || $target == platform ]] ;;
    updater) [[ $target == updater ]] ;;
    *) return 0 ;;
  esac
}

status=0
for folder in core store domain platform services ui app updater; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file line text; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    [[ $included == */* ]] || continue
    case ${included%%/*} in
      core | store | domain | platform | services | ui | app | updater) ;;
      *) continue ;;  # a library's own header, such as backends/…
    esac
    if ! allowed "$folder" "$included"; then
      echo "$file:$line: $folder/ may not include \"$included\""
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp')
done

numbered='\bStr[[:space:]]*[{(][[:space:]]*-?[0-9]|\bStr[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[{=(][[:space:]]*-?[0-9]|static_cast<Str>\([[:space:]]*-?[0-9]|TextName<[0-9]+>[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\{'
for folder in store domain platform services ui app updater tests bench; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file line _; do
    echo "$file:$line: a text is named (txt:: in core/text_names.h), never numbered outside core/"
    status=1
  done < <(grep -rnE "$numbered" "$folder" --include='*.h' --include='*.cpp')
done
[[ $status == 0 ]] && echo "layering: every include goes downward, every text goes by its name"
exit $status
