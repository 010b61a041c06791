#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, then the installed program, run from another folder:
# it plays headless on the content of its prefix, ignores a ./content there, never falls back on
# the source tree when its own content is missing, and still takes BOOM_CONTENT_DIR.
# Usage: install_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset BOOM_CONTENT_DIR

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in bin/boomblade share/boomblade/content/scenes.json share/applications/boomblade.desktop \
         share/icons/hicolor/256x256/apps/boomblade.png share/icons/hicolor/48x48/apps/boomblade.png \
         share/man/man6/boomblade.6.gz share/doc/boomblade/copyright; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/share/boomblade/content/tools" ] || fail "the content generators were installed"
boomblade=$prefix/bin/boomblade
"$boomblade" --version | grep -Eq '^boomblade [0-9]+\.[0-9]+\.[0-9]+( \(commit [0-9a-f]+(-modified)?\))?$' ||
  fail "--version printed '$("$boomblade" --version)'"
zcat "$prefix/share/man/man6/boomblade.6.gz" | grep -q '^\.SH NAME' || fail "the manual page has no NAME"

# Another working folder, with a broken ./content that the installed program must not read.
work=$tmp/elsewhere
mkdir -p "$work/content"
echo '{ not json' > "$work/content/scenes.json"
cd "$work"
summary_ok() { tail -n 1 <<<"$1" | grep -Eq "^\{\"frames\":$2,\"level\":[0-9]+,\"result\":\"(won|lost|none)\""; }

out=$("$boomblade" --headless --autoplay --seconds 3 --data-dir "$tmp/data") || fail "installed run failed"
summary_ok "$out" 180 || fail "no summary from the installed run: $(tail -n 3 <<<"$out")"

# Without its content the installed program says where it looked (its prefix), and fails.
mv "$prefix/share/boomblade/content" "$tmp/moved-content"
if "$boomblade" --headless --frames 2 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"; then
  fail "ran without its installed content (read some other content folder)"
fi
grep -q "$prefix/share/boomblade/content" "$tmp/err" || fail "the error does not name the prefix: $(cat "$tmp/err")"

out=$(BOOM_CONTENT_DIR=$tmp/moved-content "$boomblade" --headless --frames 2 --data-dir "$tmp/data") ||
  fail "BOOM_CONTENT_DIR was not used"
summary_ok "$out" 2 || fail "no summary with BOOM_CONTENT_DIR: $(tail -n 3 <<<"$out")"
echo "installed program: content from the prefix, summary printed"
