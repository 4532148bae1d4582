#!/bin/sh
# Compiler launcher of the header check (BriskenHeaderCheck.cmake): runs the compile command it is
# given with -fsyntax-only, which reads and checks the unit but makes no code, and then leaves an
# empty file where the command names its object, so that Ninja sees the unit done. The compiler
# cache is left out: it would preprocess each unit once more to look it up, costing more than the
# check, and an empty object is nothing worth keeping.
out=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then out=$argument; fi
  previous=$argument
done
"$@" -fsyntax-only || exit $?
if [ -n "$out" ]; then : > "$out"; fi
