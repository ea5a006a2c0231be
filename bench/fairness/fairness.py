#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Measures whether the experiment is fair: several copies of the real
program run at once, each under its own Xvfb, and in each a simulated
subject presses "Start", waits a uniformly random time (0.1 to 2 s, a fresh
draw per trial), answers ○ or × at random and, after the last trial, saves
the record. The hit rate over all trials, and over ○ and × answers alone,
comes with its exact (Clopper-Pearson) 99 % interval; a fair program keeps
0.5 inside each. The hits are counted from the saved record files, checked
against the answers given."""

import argparse
import math
import multiprocessing
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Trial, wait_until  # noqa: E402

BUTTONS = {"o": Trial.CIRCLE, "x": Trial.CROSS}
PAUSE_SECONDS = 1.0
FILE_NAME = "fairness.txt"
LEVEL = 0.99


def run_subject(job):
    """One program, one subject; returns the answers given and the record."""
    index, trials, seed, program, artifacts, deadline = job
    rng = random.Random(seed)
    session = xs.Session(program, artifacts, f"fairness-{index}")
    try:
        session.start_program()
        trial_window = session.wait_window("trial")
        session.settle(trial_window)
        session.click(trial_window, Trial.RECORD_FILE)
        session.type_text(FILE_NAME)
        session.settle(trial_window)

        given = []
        not_taken = 0
        answered_at = None
        while len(given) < trials and time.monotonic() < deadline:
            if answered_at is not None:
                # The next run starts once the pause of the last answer is over.
                time.sleep(max(0.0, answered_at + PAUSE_SECONDS + 0.05 - time.monotonic()))
            letter = rng.choice("ox")
            wait = rng.uniform(0.1, 2.0)
            before = session.control_image(trial_window, Trial.TRIAL_COUNT).key()
            session.click(trial_window, Trial.START)
            started = time.monotonic()
            # The random moment of the answer is what is being measured.
            time.sleep(max(0.0, started + wait - time.monotonic()))
            session.click(trial_window, BUTTONS[letter])
            try:
                xs.wait_changed(session, trial_window, Trial.TRIAL_COUNT, before, 10,
                                "the trial count to change")
            except xs.Timeout:
                # Pressed before the first × was shown: the program takes
                # no answer then, and the subject starts again.
                not_taken += 1
                continue
            answered_at = time.monotonic()
            given.append(letter)

        time.sleep(max(0.0, (answered_at or 0) + PAUSE_SECONDS + 0.05 - time.monotonic()))
        session.click(trial_window, Trial.SAVE)
        session.wait_window("experimenter")
        path = os.path.join(session.workdir, FILE_NAME)

        def saved():
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                data = f.read()
            return data if data.endswith(b'"\r\n') else None

        data = wait_until(saved, 30, "the record file")
        summary, _ = rc.parse(rc.decode(data))
        if summary is None:
            raise AssertionError(f"subject {index}: the record file has no summary line")
        triplets = rc.triplets(summary["record"])
        return {"index": index, "given": given, "triplets": triplets, "not_taken": not_taken,
                "trials": summary["trials"], "hits": summary["hits"]}
    except AssertionError as error:
        return {"index": index, "error": str(error), "log": session.log_tail()}
    finally:
        session.close()


def binomial_cdf(k, n, p):
    """P(X <= k) for X ~ Bin(n, p), summed in log space."""
    if k < 0:
        return 0.0
    if k >= n:
        return 1.0
    lp, lq = math.log(p), math.log1p(-p)
    terms = [math.exp(math.lgamma(n + 1) - math.lgamma(j + 1) - math.lgamma(n - j + 1)
                      + j * lp + (n - j) * lq) for j in range(k + 1)]
    return min(1.0, math.fsum(terms))


def solve(f, target, increasing):
    low, high = 0.0, 1.0
    for _ in range(100):
        mid = (low + high) / 2
        if (f(mid) < target) == increasing:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def clopper_pearson(k, n, level=LEVEL):
    alpha = 1 - level
    # P(X >= k; p) rises with p; P(X <= k; p) falls.
    low = 0.0 if k == 0 else solve(lambda p: 1 - binomial_cdf(k - 1, n, p), alpha / 2, True)
    high = 1.0 if k == n else solve(lambda p: binomial_cdf(k, n, p), alpha / 2, False)
    return low, high


def report(name, hits, n):
    low, high = clopper_pearson(hits, n)
    inside = low <= 0.5 <= high
    print(f"{name}: {hits} hits in {n} trials, rate {hits / n:.4f}, "
          f"99 % interval [{low:.4f}, {high:.4f}], 0.5 {'inside' if inside else 'OUTSIDE'}")
    print(f"figure: fairness_{name}_rate = {hits / n:.4f} (target: 99 % interval holds 0.5)")
    print(f"figure: fairness_{name}_low99 = {low:.4f} (target: <= 0.5)")
    print(f"figure: fairness_{name}_high99 = {high:.4f} (target: >= 0.5)")
    return inside


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", default=None)
    parser.add_argument("--instances", type=int, default=8)
    parser.add_argument("--trials", type=int, default=2000, help="in all, over every instance")
    parser.add_argument("--time-limit", type=float, default=1500,
                        help="seconds; the subjects stop answering when it is near")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    artifacts = args.artifacts or tempfile.mkdtemp(prefix="esp-fairness-")
    per_instance = math.ceil(args.trials / args.instances)
    # Room for saving and closing within the limit.
    deadline = time.monotonic() + args.time_limit - 60
    print(f"{args.instances} instances, {per_instance} trials each, seed {seed}", flush=True)
    jobs = [(i, per_instance, seed + i, args.program, artifacts, deadline)
            for i in range(args.instances)]
    begun = time.monotonic()
    with multiprocessing.Pool(args.instances) as pool:
        results = pool.map(run_subject, jobs)

    failed = [r for r in results if "error" in r]
    for r in failed:
        print(f"subject {r['index']} failed: {r['error']}\n{r['log']}", file=sys.stderr)
    if failed:
        return 1

    counts = {"all": [0, 0], "circle": [0, 0], "cross": [0, 0]}
    not_taken = 0
    for r in results:
        guesses = [g for g, _, _ in r["triplets"]]
        if guesses != r["given"]:
            print(f"subject {r['index']}: answers given and recorded differ", file=sys.stderr)
            return 1
        hits = 0
        for guess, target, mark in r["triplets"]:
            hit = guess == target
            if mark != ("○" if hit else "×"):
                print(f"subject {r['index']}: wrong mark in {guess}{target}{mark}",
                      file=sys.stderr)
                return 1
            hits += hit
            for key in ("all", "circle" if guess == "o" else "cross"):
                counts[key][0] += hit
                counts[key][1] += 1
        if r["trials"] != str(len(r["triplets"])) or r["hits"] != str(hits):
            print(f"subject {r['index']}: stored counts {r['trials']}/{r['hits']} do not match "
                  f"the record", file=sys.stderr)
            return 1
        not_taken += r["not_taken"]

    total = counts["all"][1]
    print(f"{total} trials in {time.monotonic() - begun:.0f} s; {not_taken} presses came "
          f"before the first × and were started again")
    print(f"figure: fairness_trials = {total} trials (target: >= 2000 trials)")
    for name in ("all", "circle", "cross"):
        report(name, counts[name][0], counts[name][1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
