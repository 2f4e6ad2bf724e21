# Sourced by the tools. velto_configure <build dir> <-DNAME=VALUE...> configures the build tree
# only when it is missing or was configured from another source tree or with other values:
# an existing tree's ninja re-runs CMake by itself when a CMakeLists file changes, and a
# configure on every run would cost more than the rest of a warm run.
velto_cache_has() {
  local cache=$1 flag name value line
  shift
  for flag in "$@"; do
    [[ "$flag" == -D*=* ]] || return 1
    name=${flag#-D}
    value=${name#*=}
    name=${name%%=*}
    name=${name%%:*}
    line=$(grep -m1 "^$name:[A-Z]*=" "$cache") || return 1
    [[ "${line#*=}" == "$value" ]] || return 1
  done
}

velto_configure() {
  local build=$1
  shift
  if [[ -f "$build/build.ninja" && -f "$build/CMakeCache.txt" ]] &&
     velto_cache_has "$build/CMakeCache.txt" "-DCMAKE_HOME_DIRECTORY=$root" "$@"; then
    return 0
  fi
  cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
}
