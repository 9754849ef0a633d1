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
# Inside app/, lowest first:
#   app/*          the application object, its store, session and context, the screen interface
#                  (all but main.cpp) → itself
#   app/shared/    what two features share → app/*, itself
#   app/planner/, templates/, finance/, time/, settings/, people/ (the features)
#                  → app/*, app/shared/, itself; never another feature
#   app/frame/     the frame and its bars → app/*, app/shared/, the features, itself
#   app/main.cpp   → all of app/
# and no file of app/ includes itself through others (an include circle).
# Prints each include that breaks a rule as "file:line: folder may not include …" and each circle
# as "include circle: a -> b -> … -> a", and exits 1.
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

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
app_features=" planner templates finance time settings people "

app_room() {  # app_room PATH: sets room to the room of app/ that PATH lies in
  local rest=${1#app/}
  case $rest in
    main.cpp) room=main ;;
    */*) room=${rest%%/*} ;;
    *) room=base ;;
  esac
}

app_allowed() {  # app_allowed FILE INCLUDED_PATH, both in app/
  local room from to
  app_room "$1"; from=$room
  app_room "$2"; to=$room
  [[ $from == "$to" || $to == base ]] && return 0
  case $from in
    main) return 0 ;;
    base | shared) return 1 ;;
    frame) [[ $to == shared || $app_features == *" $to "* ]] ;;
    *) [[ $to == shared ]] ;;
  esac
}

status=0
for folder in core store domain platform services ui app updater; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ $include_pattern ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included == */* ]] || continue
    case ${included%%/*} in
      core | store | domain | platform | services | ui | app | updater) ;;
      *) continue ;;  # a library's own header, such as backends/…
    esac
    if ! allowed "$folder" "$included"; then
      echo "$file:$line: $folder/ may not include \"$included\""
      status=1
    elif [[ $folder == app && $included == app/* ]] && ! app_allowed "$file" "$included"; then
      echo "$file:$line: ${file%/*}/ may not include \"$included\""
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp')
done
# Include circles inside app/: follow every include from each file, depth first.
if [[ -d app ]]; then
  declare -A edges=() state=()
  while IFS=: read -r file _ text; do
    [[ $text =~ $include_pattern ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included == app/* && $included != "$file" ]] && edges[$file]+="$included "
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' app --include='*.h' --include='*.cpp')
  path=()
  visit() {  # state: 1 on the current path, 2 done
    local node=$1 next i
    state[$node]=1
    path+=("$node")
    for next in ${edges[$node]:-}; do
      if [[ ${state[$next]:-0} == 1 ]]; then
        local circle=""
        for ((i = 0; i < ${#path[@]}; i++)); do
          [[ -n $circle || ${path[i]} == "$next" ]] && circle+="${path[i]} -> "
        done
        echo "include circle: $circle$next"
        status=1
      elif [[ ${state[$next]:-0} == 0 ]]; then
        visit "$next"
      fi
    done
    unset 'path[${#path[@]}-1]'
    state[$node]=2
  }
  for node in $(printf '%s\n' "${!edges[@]}" | sort); do
    [[ ${state[$node]:-0} == 0 ]] && visit "$node"
  done
fi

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
