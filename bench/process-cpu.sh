# Sourced by the benches that measure a running process.
# The process's user and system time in nanoseconds, its ended threads included (a sum over the
# live threads would drop the time of a pool thread that ends during a phase). With CPU_CLOCK set
# to bench_motion, the kernel's own CPU clock of the process; otherwise, or when that fails,
# /proc's clock ticks (10 ms, a whole percent of a one-second phase).
process_cpu_ns() {
  if [ -n "${CPU_CLOCK:-}" ] && "$CPU_CLOCK" cpu "$1" 2>/dev/null; then return; fi
  local tick_ns=$((1000000000 / $(getconf CLK_TCK)))
  sed 's/.*) //' /proc/"$1"/stat | awk -v t="$tick_ns" '{ printf "%.0f\n", ($12 + $13) * t }'
}
export -f process_cpu_ns
