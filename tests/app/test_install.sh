#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs:
# the programs, a valid menu entry, the deliverable file type and the icons.
# usage: test_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in vantrel vantrel-cli; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program missing"
done

desktop=$prefix/share/applications/vantrel.desktop
[[ -f $desktop ]] || fail "menu entry missing"
desktop-file-validate "$desktop" || fail "menu entry invalid"
grep -qx 'Exec=vantrel %f' "$desktop" || fail "menu entry does not pass the file"
grep -q '^MimeType=.*application/x-vantrel-deliverable;' "$desktop" || fail "menu entry lacks the file type"

# The install ran update-mime-database on the prefix: the type was understood.
[[ -f $prefix/share/mime/application/x-vantrel-deliverable.xml ]] || fail "file type not compiled"

# Every hicolor size, as a PNG of that size, for the program and the file type.
for size in 16 24 32 48 64 128 256; do
  for icon in apps/vantrel.png mimetypes/application-x-vantrel-deliverable.png; do
    file=$prefix/share/icons/hicolor/${size}x${size}/$icon
    [[ -f $file ]] || fail "$file missing"
    python3 - "$file" "$size" <<'PY' || fail "$file is not a ${size}px PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
assert data[:8] == b'\x89PNG\r\n\x1a\n'
assert struct.unpack('>II', data[16:24]) == (size, size)
PY
  done
done

# The type's magic matches the deliverables the program writes.
deliverable=$prefix/wells.zip
"$build/make-deliverable" 3 "$deliverable" >/dev/null
python3 - "$deliverable" <<'PY' || fail "a written deliverable does not match the file type's magic"
import sys
data = open(sys.argv[1], 'rb').read(42)
assert data[:4] == b'PK\x03\x04' and data[30:42] == b'GEO_WELL.txt', data
PY
echo "install OK"
