#!/usr/bin/env bash
# Times CI as a fresh machine runs it: a fresh clone of <ref>, a compiler cache of its own that starts
# empty, `.ci/run` pinned to two cores. Meanwhile the project's other processes on this machine (the
# builds, tests and programs whose folder lies under /work, /tmp or ~/.cache/brisken) are kept off
# those two cores, so that the figures measure the scripts and not a neighbour's build sharing them;
# the neighbour still runs on the other cores, as on a busy CI host. Nothing else on the machine is
# touched.
#
#   bash scripts/cold-ci.sh <ref> <work folder> [cores, default 0,1]
#
# Two runs may go side by side on different cores: COLD_CI_OTHERS_ON names the cores the others go
# to (default: all but the pinned ones), and a process already kept on cores of COLD_CI_LEAVE (the
# other run's) is left there.
# Writes into <work folder>: run.log (the run's output, with test.sh's per-step lines), time.txt
# (/usr/bin/time -v), load.log (load average and the two cores' busy share every 15 s), ninja-*.log
# (the builds' .ninja_log, per edge). The clone, its cache and its build folders are deleted after,
# as a cold run takes some 10 GB.
set -uo pipefail
# The whole script is read before it runs (one block), so that editing it during a run of 40
# minutes cannot change what the running one does next.
{
ref=${1:?ref}
work=${2:?work folder}
cores=${3:-0,1}
repo=$(git -C "$(dirname "$0")/.." rev-parse --path-format=absolute --git-common-dir)
mkdir -p "$work"
work=$(cd "$work" && pwd)
clone=$work/brisken
rm -rf "$clone" "$work/ccache"
git clone -q --no-hardlinks "$repo" "$clone"
# A branch of the repository is a remote branch of the clone.
commit=$(git -C "$clone" rev-parse -q --verify "origin/$ref^{commit}" || git -C "$clone" rev-parse --verify "$ref^{commit}") || exit 1
git -C "$clone" checkout -q --detach "$commit"
echo "cold-ci: $(git -C "$clone" log -1 --oneline)" | tee "$work/run.log"
checkout_id=$(cd "$clone" && pwd | md5sum | cut -c1-12)
build_home=${XDG_CACHE_HOME:-$HOME/.cache}/brisken
rm -rf "$build_home/build-test-$checkout_id" "$build_home/build-tsan-$checkout_id"

export CCACHE_DIR=$work/ccache
(cd "$clone" && exec taskset -c "$cores" /usr/bin/time -v -o "$work/time.txt" bash .ci/run) >>"$work/run.log" 2>&1 &
run_pid=$!

# Keeps the project's other processes off the pinned cores, and logs the load.
python3 - "$run_pid" "$cores" "$work" "$clone" "$build_home/build-%s-$checkout_id" "$$" "${COLD_CI_OTHERS_ON:-}" "${COLD_CI_LEAVE:-}" <<'EOF' &
import os, sys, time
run_pid, cores, work, clone, builds, me, others_on, leave = sys.argv[1:9]
run_pid, me = int(run_pid), int(me)

def core_set(text):
    out = set()
    for part in filter(None, text.split(',')):
        a, _, b = part.partition('-')
        out.update(range(int(a), int(b or a) + 1))
    return out

pinned = core_set(cores)
others = core_set(others_on) or set(range(os.cpu_count())) - pinned
leave = core_set(leave)
roots = ('/work/', '/tmp/', os.path.dirname(builds) + '/')
ours = (clone, builds % 'test', builds % 'tsan')

def ppid(pid):
    with open(f'/proc/{pid}/stat') as f:
        return int(f.read().rsplit(')', 1)[1].split()[1])

def in_run(pid):
    seen = 0
    while pid > 1 and seen < 64:
        if pid in (run_pid, me, os.getpid()):
            return True
        pid, seen = ppid(pid), seen + 1
    return False

def cpu_times():
    out = {}
    with open('/proc/stat') as f:
        for line in f:
            name, *vals = line.split()
            if name.startswith('cpu') and name != 'cpu':
                vals = list(map(int, vals))
                out[int(name[3:])] = (sum(vals), vals[3] + vals[4])
    return out

log = open(os.path.join(work, 'load.log'), 'w', buffering=1)
last, last_log, t0 = cpu_times(), 0, time.time()
while True:
    try:
        os.kill(run_pid, 0)
    except ProcessLookupError:
        break
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            cwd = os.readlink(f'/proc/{pid}/cwd')
            if not cwd.startswith(roots) and cwd not in ('/work', '/tmp'):
                continue
            if cwd.startswith(ours) or in_run(pid):
                continue
            for tid in os.listdir(f'/proc/{pid}/task'):
                now_on = os.sched_getaffinity(int(tid))
                if now_on & pinned and not (leave and now_on <= leave):
                    os.sched_setaffinity(int(tid), others)
        except (OSError, ValueError, IndexError):
            pass
    now = time.time()
    if now - last_log >= 15:
        cur = cpu_times()
        busy = []
        for c in sorted(pinned):
            dt = cur[c][0] - last[c][0]
            busy.append(f'{100 * (1 - (cur[c][1] - last[c][1]) / dt):.0f}%' if dt else '-')
        with open('/proc/loadavg') as f:
            load = ' '.join(f.read().split()[:3])
        log.write(f'{now - t0:7.0f} s  load {load}  pinned cores busy {" ".join(busy)}\n')
        last, last_log = cur, now
    time.sleep(3)
EOF
guard_pid=$!
wait "$run_pid"
status=$?
wait "$guard_pid"
echo "cold-ci: .ci/run exited $status" | tee -a "$work/run.log"
for b in test tsan; do
  [ -f "$build_home/build-$b-$checkout_id/.ninja_log" ] && cp "$build_home/build-$b-$checkout_id/.ninja_log" "$work/ninja-$b.log"
done
grep -E 'Elapsed|User time|System time|Maximum resident' "$work/time.txt"
grep '^test.sh:' "$work/run.log"
if [ -z "${COLD_CI_KEEP:-}" ]; then
  rm -rf "$clone" "$work/ccache" "$build_home/build-test-$checkout_id" "$build_home/build-tsan-$checkout_id"
fi
exit "$status"
}
