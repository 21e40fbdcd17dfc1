"""One run of a command under /usr/bin/time -v, pinned to one core with
taskset: its elapsed seconds, CPU seconds (user + system), peak resident
memory and output. Shared by the benchmark scripts; never fails on a
figure."""
import os
import shutil
import subprocess
import time

RUN_TIMEOUT = 900


def have_time():
    return os.path.exists("/usr/bin/time")


def idlest_core():
    """The core that was idle longest over a fifth of a second, among those
    this process may use (the machine is shared: a busy core would time the
    other work too); None without /proc/stat or taskset."""
    allowed = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else []
    if not allowed or not shutil.which("taskset") or not os.path.exists("/proc/stat"):
        return None

    def idle():
        ticks = {}
        with open("/proc/stat") as f:
            for line in f:
                name, *values = line.split()
                if name.startswith("cpu") and name[3:].isdigit():
                    ticks[int(name[3:])] = int(values[3]) + int(values[4])
        return ticks

    before = idle()
    time.sleep(0.2)
    after = idle()
    return max(allowed, key=lambda core: after.get(core, 0) - before.get(core, 0))


def timed(argv, cwd=None, stdin_text=None, pin=True, keep_output=True):
    """A dict: elapsed, cpu (seconds), mib (peak resident), status, out
    (standard output as text, empty unless keep_output), core (or None);
    None where /usr/bin/time is missing or the command could not start."""
    if not have_time():
        return None
    core = idlest_core() if pin else None
    command = ["/usr/bin/time", "-v"] + argv
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    try:
        proc = subprocess.run(command, cwd=cwd, input=(stdin_text or "").encode(), stdout=subprocess.PIPE if keep_output else subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
    except (OSError, subprocess.TimeoutExpired):
        return None
    got = {"status": proc.returncode, "out": (proc.stdout or b"").decode(errors="replace"), "core": core,
           "elapsed": None, "cpu": 0.0, "mib": None}
    for line in proc.stderr.decode(errors="replace").splitlines():
        line = line.strip()
        if line.startswith("Elapsed (wall clock) time"):
            clock = line.rsplit(" ", 1)[1].split(":")
            got["elapsed"] = sum(float(part) * 60 ** k for k, part in enumerate(reversed(clock)))
        elif line.startswith(("User time (seconds):", "System time (seconds):")):
            got["cpu"] += float(line.rsplit(" ", 1)[1])
        elif line.startswith("Maximum resident set size (kbytes):"):
            got["mib"] = int(line.rsplit(" ", 1)[1]) / 1024.0
        elif line.startswith("Exit status:"):
            got["status"] = int(line.rsplit(" ", 1)[1])
    got["stderr"] = proc.stderr.decode(errors="replace")
    return got


def fields(text):
    """The key=value words of the first line that has any."""
    for line in text.splitlines():
        if "=" in line:
            return dict(item.split("=", 1) for item in line.split() if "=" in item)
    return {}


def median_of(runs, key):
    """The run whose key is the median of runs (None when none ran)."""
    done = sorted((r for r in runs if r and r.get(key) is not None), key=lambda r: r[key])
    return done[len(done) // 2] if done else None
