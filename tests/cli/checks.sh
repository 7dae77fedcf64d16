# Sourced by the report's process checks: one line a check, and a count of those that failed.
failures=0

check() {  # description, condition...
  local description=$1
  shift
  if "$@"; then
    echo "ok   $description"
  else
    echo "FAIL $description" >&2
    failures=$((failures + 1))
  fi
}
