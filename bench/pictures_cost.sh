#!/usr/bin/env bash
# What probebatch --pictures costs: the whole program, headless, on 1,000
# records, with and without the option, the runs interleaved (one without,
# one with, and again), each side's wall time as min / median / max, and the
# ratio of the medians. --results is measured the same way.
#   bench/pictures_cost.sh [PROBEBATCH] [RUNS] [RECORDS]
# The records: grids of 2 ... 100 points a side with coefficients of both
# signs, from a fixed seed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
batch="$(realpath "${1:-$here/build/programs/probebatch}")"
runs="${2:-7}"
records="${3:-1000}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
awk -v n="$records" 'BEGIN {
  srand(20261217)
  for (i = 0; i < n; i++) {
    k1 = 2 + int(rand() * 99); k2 = 2 + int(rand() * 99)
    a = int(rand() * (2 * k2 - 1)) - (k2 - 1); b = int(rand() * (2 * k1 - 1)) - (k1 - 1)
    c = int(rand() * (k1 * k2)) - int(k1 * k2 / 2)
    print k1, k2, a, b, c
  }
}' > "$tmp/b2d.dat"
head -c $((2 * records)) /dev/zero | tr '\0' q > "$tmp/keys"

# One run's wall time in seconds.
run() {
  local start end
  rm -rf "$tmp/pics" "$tmp/r.csv" "$tmp/r-questions.csv"
  start=$(date +%s.%N)
  (cd "$tmp" && SDL_VIDEODRIVER=dummy "$batch" "$@" < keys > /dev/null)
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

stats() {  # min median max of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END { printf "min %.3f s  median %.3f s  max %.3f s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

declare -a plain pictures results
run > /dev/null  # warm the caches once
for ((i = 0; i < runs; i++)); do
  plain+=("$(run)")
  pictures+=("$(run --pictures pics)")
  results+=("$(run --results r.csv)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "probebatch on $records records, $runs interleaved runs each ($batch)"
echo "  without options:  $(printf '%s\n' "${plain[@]}" | stats)"
echo "  --pictures DIR:   $(printf '%s\n' "${pictures[@]}" | stats)"
echo "  --results FILE:   $(printf '%s\n' "${results[@]}" | stats)"
echo "  ratio of the medians: --pictures $(echo "scale=2; $(median "${pictures[@]}") / $(median "${plain[@]}")" | bc)x," \
     "--results $(echo "scale=2; $(median "${results[@]}") / $(median "${plain[@]}")" | bc)x"
