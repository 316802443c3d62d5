# Sourced by the benches that measure a running process.
# The process's user and system time in nanoseconds, its ended threads included (a sum over the
# live threads would drop the time of a pool thread that ends during a phase).
process_cpu_ns() {
  local tick_ns=$((1000000000 / $(getconf CLK_TCK)))
  sed 's/.*) //' /proc/"$1"/stat | awk -v t="$tick_ns" '{ printf "%.0f\n", ($12 + $13) * t }'
}
export -f process_cpu_ns
