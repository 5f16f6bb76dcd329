# Sourced by the window benchmarks: runs every subject of the array
# `subjects` ("name|probe options|command") through bench/probe.py, ROUNDS
# times, the subjects of one round at the same time, each on a virtual X
# display of its own and with a home of its own under $work. One JSON line
# per run goes to RESULTS.
#   run_rounds LABEL RESULTS ROUNDS
probe_one() {  # label index round
  local spec="${subjects[$2]}" dir="$work/$2-$3"
  local name="${spec%%|*}" rest="${spec#*|}"
  local opts="${rest%%|*}" cmd="${rest#*|}"
  mkdir -p "$dir/home"
  # shellcheck disable=SC2086
  (cd "$dir" && HOME="$dir/home" bash "$here/../tests/support/xvfb.sh" \
    "$py" "$here/probe.py" $opts -- $cmd >"$dir/out.json" 2>"$dir/err.txt") || true
  if [ -s "$dir/out.json" ]; then
    "$py" -c 'import json,sys; d=json.load(open(sys.argv[1])); d["subject"]=sys.argv[2]; d["round"]=int(sys.argv[3]); print(json.dumps(d))' \
      "$dir/out.json" "$name" "$3"
  else
    echo "$1: $name, round $3 failed: $(tail -n1 "$dir/err.txt")" >&2
  fi
}

run_rounds() {  # label results rounds
  : >"$2"
  local round i pids
  for round in $(seq "$3"); do
    pids=()
    for i in "${!subjects[@]}"; do
      probe_one "$1" "$i" "$round" >"$work/line-$i-$round" &
      pids+=($!)
    done
    wait "${pids[@]}"
    cat "$work"/line-*-"$round" >>"$2"
    echo "$1: round $round of $3 done" >&2
  done
}
