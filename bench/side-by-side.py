#!/usr/bin/env python3
"""Times a command of ours and its peer side by side, A B A B, and prints one
Markdown row: both medians, their ratio, the goal and whether it is met.

The two commands take turns, round after round, each round in the other
order from the one before (A B, B A, ...), so that a machine shared with other
work slows both alike and neither always runs in the wake of the other; the
ratio of the medians is the figure compared with the goal. Each command is
run without a shell (its words split as a shell would), its output thrown
away; a command that fails stops the run. A process start costs what
hyperfine -N measures for it: 0.7 ms for /bin/true on the machine of
docs/performance.md, through this script and through hyperfine alike.

Usage: side-by-side.py [--rounds N] [--warmup N] [--peer-name NAME]
                       [--goal-ratio R | --goal-ms MS] WORK OURS PEER
  WORK          what the row measures, as the table names it
  OURS, PEER    the two commands
  --peer-name   how the table names the peer (default: its first two words)
  --goal-ratio  met when ours / peer is at most R
  --goal-ms     met when our median is at most MS milliseconds (the peer's
                figure is then only for comparison)
  --header      print the table's header first
"""
import argparse
import shlex
import statistics
import subprocess
import sys
import time

HEADER = ("| work | ours (ms) | peer | peer (ms) | ratio | goal | met |\n"
          "| --- | ---: | --- | ---: | ---: | --- | --- |")


def run(command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def timed(command):
    start = time.perf_counter()
    run(command)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--peer-name")
    goal = parser.add_mutually_exclusive_group(required=True)
    goal.add_argument("--goal-ratio", type=float)
    goal.add_argument("--goal-ms", type=float)
    parser.add_argument("--header", action="store_true")
    parser.add_argument("work")
    parser.add_argument("ours")
    parser.add_argument("peer")
    args = parser.parse_args()

    ours, peer = shlex.split(args.ours), shlex.split(args.peer)
    for _ in range(args.warmup):
        timed(ours)
        timed(peer)
    our_times, peer_times = [], []
    for round_number in range(args.rounds):
        if round_number % 2 == 0:
            our_times.append(timed(ours))
            peer_times.append(timed(peer))
        else:
            peer_times.append(timed(peer))
            our_times.append(timed(ours))
    our_ms = statistics.median(our_times) * 1000
    peer_ms = statistics.median(peer_times) * 1000
    ratio = our_ms / peer_ms
    if args.goal_ratio is not None:
        goal, met = f"≤ {args.goal_ratio:g} ×", ratio <= args.goal_ratio
    else:
        goal, met = f"≤ {args.goal_ms:g} ms", our_ms <= args.goal_ms
    if args.header:
        print(HEADER)
    peer_name = args.peer_name or " ".join(peer[:2])
    print(f"| {args.work} | {our_ms:.1f} | `{peer_name}` | {peer_ms:.1f} | {ratio:.2f} | {goal} | "
          f"{'met' if met else 'not met'} |")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
