#!/usr/bin/env python3
"""Times alder-pack: process start, building the test content set (both versions and the server
tree, as the build does), and the cost per MiB of content on generated incompressible and
compressible sets.

    bench/pack_bench.py [path/to/alder-pack] [runs]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACK = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "build", "bin", "alder-pack")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
MIB = 16


def run(*args, check=True):
    subprocess.run([PACK, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=check)


def mean_ms(step, prepare=None):
    """Mean wall time of `step` over RUNS runs; `prepare` runs untimed before each."""
    total = 0.0
    for _ in range(RUNS):
        if prepare:
            prepare()
        start = time.perf_counter()
        step()
        total += time.perf_counter() - start
    return total / RUNS * 1000


def main():
    work = tempfile.mkdtemp()
    try:
        print("process start (a usage error): %.1f ms" % mean_ms(lambda: run("--help", check=False)))

        pack_set = os.path.join(HERE, "tests", "data", "pack")
        out = os.path.join(work, "set")

        def build_set():
            run("build", "--rules", os.path.join(pack_set, "v1", "rules.json"), "--out", out + "/v1", "--server", out + "/server")
            run("build", "--rules", os.path.join(pack_set, "v2", "rules.json"), "--out", out + "/v2", "--server", out + "/server",
                "--previous", out + "/v1/Resources/AssetBundleMap.json")

        print("test content set, v1 + v2 + server tree (two runs): %.1f ms"
              % mean_ms(build_set, lambda: shutil.rmtree(out, ignore_errors=True)))

        big = os.path.join(work, "big")
        rng = random.Random(7)
        words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf", b"hotel"]
        for kind in ("noise", "text"):
            os.makedirs(os.path.join(big, kind))
        for i in range(MIB):
            with open(os.path.join(big, "noise", "n%02d.bytes" % i), "wb") as f:
                f.write(rng.randbytes(1 << 20))
            with open(os.path.join(big, "text", "t%02d.txt" % i), "wb") as f:
                f.write(b" ".join(rng.choice(words) for _ in range(200000))[: 1 << 20])
        # "stored": the same noise without deflate, to tell the compressor's share from the rest.
        for kind, folder, deflate in (("noise", "noise", "true"), ("stored", "noise", "false"), ("text", "text", "true")):
            rules = os.path.join(big, kind + ".json")
            with open(rules, "w") as f:
                f.write('{"gameVersion": {"Version": "1.0.0"}, "bundles": [{"name": "%s.bundle", "assets": ["%s/*"], "deflate": %s}]}'
                        % (kind, folder, deflate))
            ms = mean_ms(lambda: run("build", "--rules", rules, "--out", os.path.join(work, "out-" + kind)))
            print("%s: %d MiB in %.0f ms = %.1f ms per MiB" % (kind, MIB, ms, ms / MIB))
            ms = mean_ms(lambda: run("build", "--rules", rules, "--out", os.path.join(work, "out-" + kind),
                                     "--server", os.path.join(work, "server-" + kind)))
            print("%s with --server: %d MiB in %.0f ms = %.1f ms per MiB" % (kind, MIB, ms, ms / MIB))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
