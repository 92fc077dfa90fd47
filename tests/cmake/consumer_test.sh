#!/usr/bin/env bash
# Builds and runs the consumer project of tests/cmake/consumer both ways another project uses the
# SDK: with add_subdirectory on the source folder, and with find_package on the SDK installed from
# a build tree into a scratch prefix.
#
# Usage: consumer_test.sh SOURCE_DIR BUILD_DIR WORK_DIR [BUILD_TYPE]
# Environment: EKZ_PYTHON (an interpreter) and EKZ_PYTHON_INSTALL_DIR (the module's relative
# install folder) also check the installed module; CMAKE_BUILD_PARALLEL_LEVEL limits the jobs.
set -euo pipefail

src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$3
build_type=${4:-RelWithDebInfo}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
consumer=$src/tests/cmake/consumer

mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix=$work/prefix
# The scratch projects are made anew each run; ccache keeps the rebuild of the library short.
rm -rf "$work/subdirectory" "$work/package" "$prefix"

configure=(-G Ninja -DCMAKE_BUILD_TYPE="$build_type")
if command -v ccache >/dev/null 2>&1; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

echo "== add_subdirectory"
cmake -S "$consumer" -B "$work/subdirectory" "${configure[@]}" -DEKZ_SOURCE_DIR="$src" >/dev/null
# Included, the SDK offers its library only: no tests, test plug-ins, benchmarks, examples or
# module (Ninja lists one such entry for each target that compiles anything).
extra=$(cmake --build "$work/subdirectory" -- -t targets all |
  sed -n 's/^cmake_object_order_depends_target_\([^:]*\):.*/\1/p' |
  grep -E '^(ekz|ekz_tests|ekztestplugin_.*|example_.*|bench_.*)$' || true)
if [ -n "$extra" ]; then
  echo "the included SDK defines targets it should leave to its own build:" $extra >&2
  exit 1
fi
cmake --build "$work/subdirectory" -j "$jobs" --target consumer >/dev/null
"$work/subdirectory/consumer"

echo "== install + find_package"
cmake --install "$build" --prefix "$prefix" --component ekzsdk >/dev/null
package=$(find "$prefix" -type f -name ekzsdkConfig.cmake -printf '%h\n' | head -n 1)
[ -n "$package" ] || { echo "no ekzsdkConfig.cmake installed" >&2; exit 1; }
# The package must stand on its own: nothing in it may point back at the source or build tree.
if grep -rnF -e "$src/" -e "$build/" "$package" >&2; then
  echo "the installed package refers to the source or build tree" >&2
  exit 1
fi
for h in ekzsdk/ekzsdk.h ekzsdk/core/ekzmanager.h ekzsdk/core/ekzdatatypes.inc; do
  [ -f "$prefix/include/$h" ] || { echo "not installed: include/$h" >&2; exit 1; }
done
cmake -S "$consumer" -B "$work/package" "${configure[@]}" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/package" -j "$jobs" --target consumer >/dev/null
"$work/package/consumer"

# The module's folder is checked only when it lies under the prefix and the module is built.
if [ -n "${EKZ_PYTHON:-}" ] && [ -n "${EKZ_PYTHON_INSTALL_DIR:-}" ] &&
   [ "${EKZ_PYTHON_INSTALL_DIR#/}" = "$EKZ_PYTHON_INSTALL_DIR" ] &&
   compgen -G "$build/python/ekz*.so" >/dev/null; then
  echo "== module install"
  cmake --install "$build" --prefix "$prefix" --component python >/dev/null
  PYTHONPATH="$prefix/$EKZ_PYTHON_INSTALL_DIR" PYTHONDONTWRITEBYTECODE=1 "$EKZ_PYTHON" -c "
import ekz, os, sys
where = os.path.realpath(ekz.__file__)
print('ekz from', os.path.relpath(where, sys.argv[1]))
sys.exit(0 if where.startswith(os.path.realpath(sys.argv[1]) + os.sep) else 1)" "$prefix"
fi
