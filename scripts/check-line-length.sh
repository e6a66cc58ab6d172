#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds the tracked Python (pycodestyle, E501) and Markdown (mdl, MD013; tables aside) to the
# 100 columns of .editorconfig, as clang-format holds the C++ (scripts/check-format.sh). Prints
# each line over and exits 1 when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

python=() markdown=()
while IFS= read -r file; do
  case $file in
    *.py) python+=("$file") ;;
    *.md) markdown+=("$file") ;;
    *) if [[ -f $file && $(head -c 64 "$file" | tr -d '\0') == '#!'*python* ]]; then python+=("$file"); fi ;;
  esac
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then git ls-files; else
  # An unpacked source tree without git: every file outside the build trees.
  find . -path ./build -prune -o -type f -print | sed 's|^\./||' | sort; fi)

status=0
if ((${#python[@]} > 0)) && ! pycodestyle --max-line-length=100 --select=E501 "${python[@]}"; then
  status=1
fi
if ((${#markdown[@]} > 0)); then
  if ! found=$(mdl --rules MD013 --style scripts/mdl-style.rb "${markdown[@]}"); then
    grep ': MD013 ' <<<"$found" || true
    status=1
  fi
fi
if ((status != 0)); then
  echo "check-line-length: wrap the lines above at 100 columns" >&2
  exit 1
fi
echo "check-line-length: ${#python[@]} Python and ${#markdown[@]} Markdown files within 100 columns"
