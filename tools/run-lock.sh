# Sourced by ./run and its tools. hold_run_lock DIR WHO DOING: waits until no other run from this
# checkout holds DIR's lock, saying so, then holds it through the descriptor in $lock until that
# is closed or the shell ends.
hold_run_lock() {
  mkdir -p "$1"
  exec {lock}>"$1/.run-lock"
  if ! flock -n "$lock"; then
    echo "$2: another run from this checkout is $3 in $1; waiting for it" >&2
    flock "$lock"
  fi
}
