#!/usr/bin/env python3
"""Runs the benchmark and prints the program's figures next to the bare Qt program's.

Run by `make bench` inside a print scheduler of its own (tests/print/cups-harness.sh), which
sets CUPS_SERVER; this script adds a PDF queue there and makes it the default, starts Xvfb
with openbox, and runs:

  * start-up: the real executable and the bare program, each started afresh, alternately, with
    a hook preloaded (liblikozor_firstpaint.so) that notes the clock when the main window has
    handled its first expose (painted and flushed) and then quits; wall time is from just
    before the process is spawned, CPU time to that moment, peak memory is the child's
    ru_maxrss;
  * composition of the sheet on activation, prints to a PDF file and through the queue (the
    first print of a run apart), printer setup from the command to its dialog painted, a print
    to the harness's driverless printer beside `lp` of the same PDF, idle
    CPU and wake-ups on each page, memory over many surveys and what start-up holds form by
    form, in process (likozor_bench, likozor_bare);
  * what a user feels at each step, from the key to the next page painted (forward, back, the
    sheet after "Готово", a new survey by F3), beside one frame at 60 Hz and the bare
    program's time to show a child window of the same size.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUEUE = "LikozorBench"
FRAME_MS = 1000 / 60
# The ratio to the bare program each figure should stay within: memory a little above it,
# everything timed at or below it.
MEMORY_LIMIT = 1.05
TIME_LIMIT = 1.0


def limit_of(unit):
    return MEMORY_LIMIT if unit == "MiB" else TIME_LIMIT


def spread(values):
    return min(values), statistics.median(values), max(values)


def fmt(values, digits=2):
    low, mid, high = spread(values)
    return f"{low:.{digits}f} / {mid:.{digits}f} / {high:.{digits}f}"


def run_checked(command, env, timeout):
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        sys.exit(f"bench: {' '.join(command)} failed ({result.returncode}):\n{result.stderr}")
    figures = {}
    for line in result.stdout.splitlines():
        name, *values = line.split()
        try:
            figures[name] = [float(value) for value in values]
        except ValueError:
            figures[name] = values  # names, such as the pages'
    return figures


def start_once(executable, env, hook, folder):
    mark = os.path.join(folder, "first-paint")
    if os.path.exists(mark):
        os.remove(mark)
    child_env = dict(env, LD_PRELOAD=hook, LIKOZOR_BENCH_FIRST_PAINT=mark,
                     LIKOZOR_BENCH_LINGER_MS="0")
    started = time.monotonic()
    process = subprocess.Popen([executable], env=child_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = started + 30
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            sys.exit(f"bench: {executable} did not paint its main window within 30 s")
        time.sleep(0.002)
    process.returncode = os.waitstatus_to_exitcode(status)
    with open(mark) as file:
        painted, cpu = (float(value) for value in file.read().split())
    return {"wall": (painted - started) * 1000, "cpu": cpu * 1000, "peak": usage.ru_maxrss / 1024}


def start_display(display, folder):
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    socket = f"/tmp/.X11-unix/X{display}"
    for _ in range(100):
        if os.path.exists(socket):
            break
        time.sleep(0.05)
    env = dict(os.environ, DISPLAY=f":{display}")
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return [manager, server]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the benchmark's build folder")
    parser.add_argument("--display", type=int, default=95)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--idle-seconds", type=int, default=3)
    parser.add_argument("--idle-rounds", type=int, default=5)
    parser.add_argument("--surveys", type=int, default=1000)
    parser.add_argument("--output", help="also write the table to this file")
    options = parser.parse_args()

    program = os.path.join(options.build, "likozor")
    bare = os.path.join(options.build, "bench", "likozor_bare")
    inside = os.path.join(options.build, "bench", "likozor_bench")
    hook = os.path.abspath(os.path.join(options.build, "bench", "liblikozor_firstpaint.so"))

    if "CUPS_SERVER" not in os.environ:
        sys.exit("bench: run me through tests/print/cups-harness.sh (make bench)")
    for command in (["lpadmin", "-p", QUEUE, "-E", "-v", os.environ["LIKOZOR_CUPS_DEVICE"],
                     "-m", os.environ["LIKOZOR_CUPS_MODEL"]], ["lpadmin", "-d", QUEUE]):
        subprocess.run(command, check=True)

    folder = tempfile.mkdtemp(prefix="likozor-bench.")
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    helpers = start_display(options.display, folder)
    env = dict(os.environ, DISPLAY=f":{options.display}", QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("LD_PRELOAD", None)
    rows = []
    try:
        # Start-up: one unmeasured round warms the disk cache and fontconfig's.
        starts = {"program": [], "bare": []}
        for round_ in range(options.runs + 1):
            order = [("program", program), ("bare", bare)]
            if round_ % 2:
                order.reverse()
            for name, executable in order:
                figures = start_once(executable, env, hook, folder)
                if round_:
                    starts[name].append(figures)
        for key, title, unit in (("wall", "start-up to first paint (wall)", "ms"),
                                 ("cpu", "start-up to first paint (CPU)", "ms"),
                                 ("peak", "peak memory at start-up", "MiB")):
            ours = [run[key] for run in starts["program"]]
            theirs = [run[key] for run in starts["bare"]]
            ratios = [a / b for a, b in zip(ours, theirs)]
            rows.append((title, unit, ours, theirs, ratios))

        for mode, title in (("print-pdf", "print a filled-in sheet to PDF"),
                            ("print-queue", "print a filled-in sheet to a CUPS queue")):
            target = os.path.join(folder, "sheet.pdf") if mode == "print-pdf" else QUEUE
            # The two programs take turns, a few prints each, so that a pair of figures comes
            # from the same moment of a machine whose speed drifts.
            ours, theirs = [], []
            first = {id(ours): [], id(theirs): []}
            for round_ in range(options.runs):
                order = [(ours, inside), (theirs, bare)]
                if round_ % 2:
                    order.reverse()
                for figures, executable in order:
                    printed = run_checked([executable, mode, target, "3"], env, 300)
                    figures.append(statistics.median(printed["print_ms"]))
                    first[id(figures)].append(printed["first_print_ms"][0])
            rows.append((title, "ms", ours, theirs, [a / b for a, b in zip(ours, theirs)]))
            if mode == "print-queue":
                # The first print of a run loads what printing needs: the program its print
                # module, the bare program Qt's print support and its CUPS plug-in.
                mine, bare_first = first[id(ours)], first[id(theirs)]
                rows.append(("first print after start-up, to a CUPS queue", "ms", mine, bare_first,
                             [a / b for a, b in zip(mine, bare_first)]))

        # Printer setup, from the command to its dialog painted: the first of a run, and the
        # median of 3 after it; the bare program shows Qt's print dialog.
        shown = {"program": ([], []), "bare": ([], [])}
        for round_ in range(options.runs):
            order = [("program", inside), ("bare", bare)]
            if round_ % 2:
                order.reverse()
            for name, executable in order:
                figures = run_checked([executable, "setup", "3"], env, 300)
                shown[name][0].append(figures["first_setup_ms"][0])
                shown[name][1].append(statistics.median(figures["setup_ms"]))
        for index, title in ((0, "printer setup shown, first of a run"),
                             (1, "printer setup shown, after the first")):
            mine, theirs = shown["program"][index], shown["bare"][index]
            rows.append((title, "ms", mine, theirs, [a / b for a, b in zip(mine, theirs)]))

        # A driverless printer found on the network (when the harness has one): from the print
        # command to the job at the scheduler, beside `lp` of the same PDF, in turn.
        driverless = None
        found = os.environ.get("LIKOZOR_IPP_PRINTER")
        if found:
            sent = os.path.join(folder, "sent.pdf")
            run_checked([inside, "print-pdf", sent, "1"], env, 300)
            ours, lp, drawing = [], [], []
            for round_ in range(options.runs):
                drawing.append(statistics.median(
                    run_checked([inside, "print-pdf", os.path.join(folder, "drawn.pdf"), "3"],
                                env, 300)["print_ms"]))
                ours.append(statistics.median(
                    run_checked([inside, "print-queue", found, "3"], env, 300)["print_ms"]))
                times = []
                for attempt in range(4):  # the first warms up, as the program's first print
                    started = time.perf_counter()
                    subprocess.run(["lp", "-d", found, "-t", "Ликозор", sent], check=True,
                                   capture_output=True, timeout=60)
                    if attempt:
                        times.append((time.perf_counter() - started) * 1000)
                lp.append(statistics.median(times))
            driverless = (ours, lp, drawing)

        # Idle: rounds of the program over every page and of the bare program, in turn, so
        # that a pair of rounds comes from the same moment; each figure is the median of the
        # rounds, each ratio the median of the rounds' ratios.
        seconds = str(options.idle_seconds)
        ours_idle, bare_idle = [], []
        for round_ in range(options.idle_rounds):
            order = [(ours_idle, inside, 600), (bare_idle, bare, 120)]
            if round_ % 2:
                order.reverse()
            for figures, executable, timeout in order:
                figures.append(run_checked([executable, "idle", seconds], env, timeout))
        pages = ours_idle[0]["idle_pages"]
        idle_rows = []
        for index, page in enumerate(pages):
            row = [page]
            for cpu_key, wake_key in (("idle_cpu_ms_per_s", "idle_wakeups_per_s"),
                                      ("idle_caret_cpu_ms_per_s", "idle_caret_wakeups_per_s")):
                cpu = [run[cpu_key][index] for run in ours_idle]
                if cpu[0] < 0:  # no text box on this page, so no caret
                    row.append(None)
                    continue
                base = [run[cpu_key][0] for run in bare_idle]
                row.append({"cpu": cpu, "bare": base,
                            "ratios": [a / b for a, b in zip(cpu, base)],
                            "wake": [run[wake_key][index] for run in ours_idle],
                            "bare_wake": [run[wake_key][0] for run in bare_idle]})
            idle_rows.append(row)
        for caret, title in ((0, "idle CPU over the pages, no caret"),
                             (1, "idle CPU over the pages with a text box, caret blinking")):
            measured = [row[1 + caret] for row in idle_rows if row[1 + caret]]
            rows.append((title, "ms/s",
                         [statistics.median(m["cpu"]) for m in measured],
                         measured[0]["bare"],
                         [statistics.median(m["ratios"]) for m in measured]))

        steps = run_checked([inside, "steps", str(options.runs)], env, 600)
        bare_step = run_checked([bare, "step", str(max(options.runs, 50))], env, 300)["step_ms"]
        compose = run_checked([inside, "compose", str(max(options.runs, 50))], env, 300)
        soak = run_checked([inside, "soak", str(options.surveys)], env, 1800)
        held = [run_checked([inside, "memory"], env, 120) for _ in range(3)]
    finally:
        for helper in helpers:
            helper.terminate()
            helper.wait()
        shutil.rmtree(folder, ignore_errors=True)

    lines = [f"{options.runs} runs each; min / median / max. Ratio is program / bare program "
             "(start-up: per pair of runs; print: per pair of turns, each the median of 3 prints after a warm-up print; idle: each page against the bare program with the caret alike, the table below).",
             "",
             f"| figure | program (median) | bare (median) | ratio min / median / max | "
             "median ratio within the limit |",
             "|---|---|---|---|---|"]
    for title, unit, ours, theirs, ratios in rows:
        limit = limit_of(unit)
        lines.append(f"| {title} | {statistics.median(ours):.2f} {unit} | "
                     f"{statistics.median(theirs):.2f} {unit} | {fmt(ratios)} | "
                     f"{'yes' if statistics.median(ratios) <= limit else 'no'} (≤ {limit}) |")
    if driverless:
        ours, lp, drawing = driverless
        lines += ["", "Print to the driverless printer found on the network, from the command to "
                  "the job at the scheduler, beside `lp` of the same PDF (median of 3 after a "
                  "warm-up each, per round); drawing is the same page printed to a PDF file.", "",
                  "| program | lp | drawing the page | program − lp − drawing |", "|---|---|---|---|",
                  f"| {fmt(ours)} ms | {fmt(lp)} ms | {fmt(drawing)} ms | "
                  f"{statistics.median(a - b - c for a, b, c in zip(ours, lp, drawing)):.2f} ms |"]
    lines += ["", f"Idle, median of {options.idle_rounds} rounds each (ratio: median of the rounds' "
              "ratios); CPU in ms per second, wake-ups of the event loop's thread per second.", "",
              "| page | no caret: CPU | bare | ratio | wake-ups / bare | caret: CPU | bare | ratio "
              "| wake-ups / bare |",
              "|---|---|---|---|---|---|---|---|---|"]
    for page, *measured in idle_rows:
        cells = [page]
        for m in measured:
            if not m:
                cells += ["–"] * 4
                continue
            cells += [f"{statistics.median(m['cpu']):.2f}", f"{statistics.median(m['bare']):.2f}",
                      f"{statistics.median(m['ratios']):.2f}",
                      f"{statistics.median(m['wake']):.1f} / {statistics.median(m['bare_wake']):.1f}"]
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", f"What a user feels, from the key to the next page painted ({options.runs} rounds "
              "through the survey; forward on every page), beside one frame at 60 Hz "
              f"({FRAME_MS:.1f} ms) and the bare program's click to its next child window "
              f"painted ({fmt(bare_step)} ms min / median / max).", "",
              "| step | program min / median / max | bare (median) | within a frame |",
              "|---|---|---|---|"]
    for key, title in (("step_forward_ms", "forward (Enter on \"Далее >\")"),
                       ("step_back_ms", "back (Escape on the last page)"),
                       ("step_sheet_ms", "the sheet after \"Готово\""),
                       ("step_new_survey_ms", "a new survey (F3 on the sheet)")):
        values = steps[key]
        within = "yes" if max(values) <= FRAME_MS else (
            "median yes, slowest not" if statistics.median(values) <= FRAME_MS else "no")
        lines.append(f"| {title} | {fmt(values)} ms | {statistics.median(bare_step):.2f} ms | "
                     f"{within} |")
    lines += ["", f"sheet activation (compose, layout, paint): {fmt(compose['compose_ms'], 2)} ms "
              "min / median / max"]
    heap = soak["soak_heap_kib"]
    rss = soak["soak_rss_kib"]
    step = options.surveys // (len(heap) - 1)
    half = len(heap) // 2
    first = (heap[half] - heap[0]) / (half * step)
    second = (heap[-1] - heap[half]) / ((len(heap) - 1 - half) * step)
    lines += [f"memory over {options.surveys} surveys: heap in use {heap[0]:.0f} -> {heap[-1]:.0f} "
              f"KiB, {first:.2f} KiB per survey in the first half, {second:.2f} in the second; "
              f"resident {rss[0]:.0f} -> {rss[-1]:.0f} KiB",
              "heap every " + str(step) + " surveys (KiB): " + " ".join(f"{v:.0f}" for v in heap),
              "widgets alive every " + str(step) + " surveys: "
              + " ".join(f"{v:.0f}" for v in soak["soak_widgets"])]
    steps = held[0]["memory_steps"]
    lines += ["", "held at start-up, median of 3 starts: heap in use (resident, counted by the kernel in "
              "steps of about 256 KiB) made by each form as the first resize makes it; a face or "
              "picture counts with the first form that needs it; MainFrm is the rest up to the "
              "first paint, the window's backing store included",
              "",
              "| made at start-up | heap KiB | resident KiB |", "|---|---|---|"]
    for index, step in enumerate(steps):
        lines.append(f"| {step} | {statistics.median(run['memory_heap_kib'][index] for run in held):.0f} | "
                     f"{statistics.median(run['memory_rss_kib'][index] for run in held):.0f} |")
    totals = [run["memory_total_kib"] for run in held]
    lines.append(f"| in all, after the first paint | {statistics.median(t[0] for t in totals):.0f} | "
                 f"{statistics.median(t[1] for t in totals):.0f} (peak "
                 f"{statistics.median(t[2] for t in totals):.0f}) |")
    text = "\n".join(lines)
    print(text)
    if options.output:
        with open(options.output, "w") as file:
            file.write(text + "\n")


if __name__ == "__main__":
    main()
