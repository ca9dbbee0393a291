#!/usr/bin/env bash
# Unpacks Debian's sources of libpng and libjpeg-turbo (the versions the game links, Debian's
# security patches applied) into DEST, for the picture fuzz targets: configured with clang and
# -DDL_FUZZ_DECODER_SOURCES=DEST they build these with the fuzzer's instrumentation.
#   scripts/fetch_decoder_sources.sh build-fuzz/decoder-src
# Uses apt with a private source list, so the machine's own apt configuration is left alone.
set -euo pipefail

dest=${1:?usage: fetch_decoder_sources.sh DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt_dir="$dest/.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main
LIST
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
cd "$dest"
for pkg in libpng1.6 libjpeg-turbo; do
  apt-get "${apt_opts[@]}" source -qq --download-only "$pkg"
done
for dsc in ./*.dsc; do
  name=$(basename "$dsc" .dsc)
  name=${name%%_*}
  rm -rf "$name"
  dpkg-source --no-check -x "$dsc" "$name" >/dev/null
done
echo "decoder sources in $dest: libpng1.6 libjpeg-turbo"
