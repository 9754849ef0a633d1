#!/usr/bin/env bash
# The layering check on small trees written here: a clean tree passes, and each wrong include
# fails with its file and line named.
# Usage: check_layers_test.sh PATH_TO_check-layers.sh
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

write() {  # write FILE LINE…
  local file=$tree/$1; shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

expect() {  # expect pass|fail [EXPECTED_OUTPUT]
  local want=$1 expected=${2:-} output status
  output=$(bash "$check" "$tree" 2>&1); status=$?
  if [[ $want == pass && $status != 0 ]] || [[ $want == fail && $status == 0 ]]; then
    echo "FAIL: expected $want, got status $status: $output"; failures=$((failures + 1))
  elif [[ -n $expected && $output != *"$expected"* ]]; then
    echo "FAIL: output lacks '$expected': $output"; failures=$((failures + 1))
  fi
}

reset_tree() {
  rm -rf "${tree:?}"/*
  write core/date.h '#pragma once' '#include <string>'
  write store/db.cpp '#include "store/db.h"' '#include "core/date.h"'
  write domain/actions.cpp '#include "store/db.h"' '#include "core/date.h"'
  write services/bot.cpp '#include "domain/actions.h"' '#include "platform/net_curl.h"' '#include "platform/file_write.h"'
  write ui/theme.cpp '#include "store/db.h"' '#include "platform/gui_fonts.h"' '#include "backends/imgui_impl_glfw.h"'
  write app/app.cpp '#include "ui/theme.h"' '#include "services/bot.h"' '#include "platform/gui_window.h"'
  write app/app.h '#pragma once' '#include "app/screen.h"'
  write app/shared/scope.h '#pragma once' '#include "app/app.h"'
  write app/finance/finance_state.h '#pragma once' '#include "app/finance/ledger.h"'
  write app/finance/screen.cpp '#include "app/app.h"' '#include "app/shared/scope.h"' '#include "app/finance/ledger.h"'
  write app/time/screen.cpp '#include "app/app.h"' '#include "app/shared/scope.h"'
  write app/frame/frame.cpp '#include "app/finance/screen.h"' '#include "app/time/screen.h"' '#include "app/frame/bar.h"'
  write app/main.cpp '#include "app/frame/frame.h"' '#include "app/app.h"'
}

reset_tree
expect pass

# Each row: the file, its wrong include, and what the check must say.
cases=(
  'core/text.cpp|#include "store/db.h"|core/text.cpp:2: core/ may not include "store/db.h"'
  'store/repo.cpp|#include "domain/actions.h"|store/repo.cpp:2: store/ may not include "domain/actions.h"'
  'domain/tpl.cpp|#include "services/bot.h"|domain/tpl.cpp:2: domain/ may not include "services/bot.h"'
  'ui/scope.cpp|#include "app/app.h"|ui/scope.cpp:2: ui/ may not include "app/app.h"'
  'ui/net.cpp|#include "services/bot.h"|ui/net.cpp:2: ui/ may not include "services/bot.h"'
  'ui/curl.cpp|#include "platform/net_curl.h"|ui/curl.cpp:2: ui/ may not include "platform/net_curl.h"'
  'services/draw.cpp|#include "ui/theme.h"|services/draw.cpp:2: services/ may not include "ui/theme.h"'
  'services/win.cpp|#include "platform/gui_window.h"|services/win.cpp:2: services/ may not include "platform/gui_window.h"'
  'updater/main.cpp|#include "core/date.h"|updater/main.cpp:2: updater/ may not include "core/date.h"'
  'platform/x.h|  #  include "core/date.h"|platform/x.h:2: platform/ may not include "core/date.h"'
  'app/time/cards.cpp|#include "app/finance/ledger.h"|app/time/cards.cpp:2: app/time/ may not include "app/finance/ledger.h"'
  'app/time/cards.cpp|#include "app/frame/bar.h"|app/time/cards.cpp:2: app/time/ may not include "app/frame/bar.h"'
  'app/shared/scope.cpp|#include "app/time/screen.h"|app/shared/scope.cpp:2: app/shared/ may not include "app/time/screen.h"'
  'app/shared/scope.cpp|#include "app/frame/bar.h"|app/shared/scope.cpp:2: app/shared/ may not include "app/frame/bar.h"'
  'app/ui_state.h|#include "app/time/screen.h"|app/ui_state.h:2: app/ may not include "app/time/screen.h"'
  'app/app.h|#include "app/finance/finance_state.h"|app/app.h:2: app/ may not include "app/finance/finance_state.h"'
  'app/ui_state.h|#include "app/main.cpp"|app/ui_state.h:2: app/ may not include "app/main.cpp"'
)
for row in "${cases[@]}"; do
  IFS='|' read -r file include message <<<"$row"
  reset_tree
  write "$file" '#pragma once' "$include"
  expect fail "$message"
done

# Include circles inside app/, each named with its files in order.
reset_tree
write app/finance/ledger.h '#pragma once' '#include "app/finance/finance_state.h"'
expect fail 'include circle: app/finance/finance_state.h -> app/finance/ledger.h -> app/finance/finance_state.h'
reset_tree
write app/shared/scope.h '#pragma once' '#include "app/shared/names.h"'
write app/shared/names.h '#pragma once' '#include "app/shared/texts.h"'
write app/shared/texts.h '#pragma once' '#include "app/shared/scope.h"'
expect fail 'include circle: app/shared/scope.h -> app/shared/names.h -> app/shared/texts.h -> app/shared/scope.h'

# A text named by its number outside core/ fails; names, ids chosen at run time and core/ pass.
texts=(
  'app/a.cpp|constexpr Str kSave{101};|app/a.cpp:2: a text is named'
  'ui/b.cpp|    return tr(Str{ 4 });|ui/b.cpp:2: a text is named'
  'services/c.cpp|    Str label(17);|services/c.cpp:2: a text is named'
  'tests/d.cpp|    Str todayButton{3};|tests/d.cpp:2: a text is named'
  'bench/e.cpp|    tr(static_cast<Str>(1));|bench/e.cpp:2: a text is named'
  'domain/f.cpp|inline constexpr TextName<0> Ready{Str{1}};|domain/f.cpp:2: a text is named'
)
for row in "${texts[@]}"; do
  IFS='|' read -r file text message <<<"$row"
  reset_tree
  write "$file" '#pragma once' "$text"
  expect fail "$message"
done
reset_tree
write core/text_names.h '#pragma once' 'inline constexpr TextName<0> Ready{Str{1}};'
write app/g.cpp '#include "core/strings.h"' 'Str label = txt::Save;' 'const char* s = trL(Str{row.id}, lang);' 'Str kStr2{kFirst};'
expect pass

if [[ $failures == 0 ]]; then echo "layering check: all cases hold"; else exit 1; fi
