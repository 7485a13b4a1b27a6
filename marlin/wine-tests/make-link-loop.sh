#!/bin/sh
# Makes a directory tree whose links lead back into itself:
#   TREE/top.txt  TREE/sub/inner.txt  TREE/sub/up -> ..  TREE/sub/self -> .  TREE/again -> sub
set -eu
tree=$1
rm -rf "$tree"
mkdir -p "$tree/sub"
: >"$tree/top.txt"
: >"$tree/sub/inner.txt"
ln -s .. "$tree/sub/up"
ln -s . "$tree/sub/self"
ln -s sub "$tree/again"
