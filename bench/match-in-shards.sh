#!/usr/bin/env bash
# The match of match_bench split into one process per opening (a pair of games, colours swapped), as many
# at a time as the machine has cores but one, and summed: on a many-core machine 160 games at a second a
# move take minutes instead of hours, so a change to the engine can be judged over enough games to rise
# above the noise (a 40-game match moves by eight points from run to run).
#
#   bench/match-in-shards.sh [board] [first game] [last game]
#
# board: 0 the window's unbounded board, 20 the Gomocup program's 20 x 20 (the default); games count from 1
# and are taken in whole pairs (default 1 to 40, the bench's own match). TAVOLK_MATCH_MS sets the time per
# move as for match_bench (TAVOLK_MATCH_CURRENT_MS and TAVOLK_MATCH_BASELINE_MS one engine's), JOBS the
# processes at a time. Each pair's log stays in build/match/.
set -euo pipefail
cd "$(dirname "$0")/.."
board=${1:-20}
first=${2:-1}
last=${3:-40}
ms=${TAVOLK_MATCH_MS:-1000}
current_ms=${TAVOLK_MATCH_CURRENT_MS:-$ms}
baseline_ms=${TAVOLK_MATCH_BASELINE_MS:-$ms}
jobs=${JOBS:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
bench=build/bench/match_bench
[ -x "$bench" ] || { make build && cmake --build --preset default --target match_bench; }
out=build/match/board$board-${current_ms}ms-against-${baseline_ms}ms-games$first-$last
rm -rf "$out"
mkdir -p "$out"

# Pair p holds games 2p+1 and 2p+2.
seq $(((first - 1) / 2)) $(((last - 1) / 2)) |
  xargs -P "$jobs" -I{} sh -c "TAVOLK_MATCH_CURRENT_MS=$current_ms TAVOLK_MATCH_BASELINE_MS=$baseline_ms \
    TAVOLK_MATCH_FIRST=\$(({} * 2 + 1)) TAVOLK_MATCH_GAMES=\$(({} * 2 + 2)) $bench --benchmark_filter='board:$board/' >/dev/null 2>$out/pair{}.log"

cat "$out"/pair*.log | grep '^game' | awk '
  { won = /current won/; lost = /baseline won/; red = /current red/
    games++; wins += won; losses += lost; draws += !won && !lost
    if (red) { asRed++; redWins += won } else { asBlue++; blueWins += won } }
  END { if (!games) { print "no games played"; exit 1 }
        printf "%d games at %s ms a move against %s ms on board %s: %d won, %d lost, %d drawn: %.1f %%; as red %d of %d, as blue %d of %d\n",
               games, current, baseline, board, wins, losses, draws, 100 * (wins + draws / 2) / games, redWins, asRed, blueWins, asBlue }
' current="$current_ms" baseline="$baseline_ms" board="$board"
for log in "$out"/pair*.log; do grep -c 'current won' "$log" || true; done |
  awk '{ count[$1]++ } END { printf "openings won with both colours %d, split %d, lost with both %d\n", count[2], count[1], count[0] }'
