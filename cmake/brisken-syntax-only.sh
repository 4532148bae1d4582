#!/bin/sh
# Compiler launcher of the header check (BriskenHeaderCheck.cmake):
#   brisken-syntax-only.sh <checking compiler or "-"> <the build's compile command>...
# checks the unit for syntax and meaning only, making no code, and then leaves an empty file where
# the command names its object, so that Ninja sees the unit done. The compiler cache is left out:
# it would preprocess each unit once more to look it up, costing more than the check.
#
# The build's compiler loads its whole precompiled header (some 170 MB) into every unit, well over
# a second of CPU each, most of it the kernel copying the pages it writes; with some 400 headers
# that was the longest step of a cold CI run. Where clang is given, it checks the units instead: its
# precompiled header is read lazily, a unit costs a few tenths of a second. Its header is made from
# the same list of system headers and the same flags, once per target, by the first unit that
# needs it; the build's own flags that clang does not know (the sanitizers, GCC's warnings) are
# left out, and warnings are the build's business, so the check reports errors only.
set -u
checker=$1
shift
out=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then out=$argument; fi
  previous=$argument
done

if [ "$checker" = "-" ] || [ -z "$checker" ]; then
  "$@" -fsyntax-only || exit $?
  if [ -n "$out" ]; then : > "$out"; fi
  exit 0
fi

# The compile command again, for clang: without the object, the sanitizers and the GCC precompiled
# header (whose header text is remembered), and with the dependency file kept, so that Ninja
# checks a unit again when a header it reads changes.
shift # the build's compiler
pch_text=
skip=
for argument in "$@"; do
  shift
  if [ -n "$skip" ]; then
    if [ "$skip" = include ]; then
      case $argument in
        */cmake_pch.hxx) pch_text=$argument ;;
        *) set -- "$@" -include "$argument" ;;
      esac
    fi
    skip=
    continue
  fi
  case $argument in
    -o) skip=o ;;
    -include) skip=include ;;
    -fsanitize=* | -fno-sanitize-recover=* | -Winvalid-pch | -W*) ;;
    *) set -- "$@" "$argument" ;;
  esac
done

# Made again when the build's own precompiled header was (new flags or system headers), under a
# lock, as the target's units start side by side. Only the shell's own tests on the way: a unit's
# few tenths of a second would double with a process started for each of its arguments.
stale() {
  [ ! -f "$pch" ] || [ "$pch_text.gch" -nt "$pch" ] || [ "$pch_text" -nt "$pch" ]
}
if [ -n "$pch_text" ]; then
  pch=$pch_text.clang.pch
  if stale; then
    (
      flock 9
      if stale; then
        # The flags of the header itself: everything but the unit, its dependency file and -c.
        flags=
        skip=
        for argument in "$@"; do
          if [ -n "$skip" ]; then skip=; continue; fi
          case $argument in
            -MT | -MF) skip=1 ;;
            -MD | -c | *.cpp) ;;
            *) flags="$flags '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'" ;;
          esac
        done
        eval "\"\$checker\" $flags -w -fpch-instantiate-templates -x c++-header \"\$pch_text\" -o \"\$pch.tmp\"" \
          && mv -f "$pch.tmp" "$pch" || exit 1
      fi
    ) 9> "$pch.lock" || exit $?
  fi
  set -- -include-pch "$pch" "$@"
fi
"$checker" "$@" -w -fsyntax-only || exit $?
if [ -n "$out" ]; then : > "$out"; fi
