#!/usr/bin/env python3
"""Fails when an inner loop of the measured code spans two 64-byte blocks.

A short loop that crosses a block boundary can cost twice as much as the same loop inside one,
and where it lies is fixed at link time, so an unrelated change elsewhere could flip a verdict.
The measured code is built aligned; this reads the linked program to see that it stayed so.

  loops-check.py PROGRAM LIBRARY.a...
  loops-check.py --module MODULE.so

Every function defined in the libraries (in a module, every function of ours) is looked up in the program's disassembly, but for
the standard library's containers and strings (the linker takes those from whichever object
it meets first) and the few that run only outside the timed batches (NOT_TIMED): they time
nothing. An inner loop is a backward jump within a function that closes a cycle in
its range and whose range holds no other such loop; one that fits in a block (64 bytes or less) and calls no
function must lie inside one. Parts the compiler moved out of the way as cold are left out.
"""
import re
import subprocess
import sys

BLOCK = 64
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
FUNCTION = re.compile(r"^([0-9a-f]+) <(.+)>:$")
JUMP_TARGET = re.compile(r"^([0-9a-f]+) <")


# Run before or after the timed lines: the names of the entries, what an entry can draw, how
# the charts show it, how far apart its raster's rows lie, the floor's stores (worked out once a
# segment or set, and found once a batch) and its single lines (for the accuracy check), the
# pixels read back for the accuracy check, a plugin's loading, a dash pattern's masks and steps
# (worked out when the pattern changes).
NOT_TIMED = ("zembrat::builtInPrimitive", "zembrat::availablePrimitives", "takeModule",
             "zembrat::programModuleFolder", "zembrat::Capabilities::",
             "zembrat::entryStyle", "zembrat::EntryStyle::", "PlannedSet::PlannedSet",
             "PlannedSet::planOf", "PlannedSet::kept",
             "LimitPrimitive::planned", "LimitPrimitive::draw(",
             "zembrat::pluginNameIsWellFormed", "zembrat::loadPlugin", "::coverage() const",
             "::pitchBytes() const",
             "zembrat::DashMasks::DashMasks", "zembrat::onADash", "zembrat::periodOf")


def measured_functions(libraries, ours_only):
    listing = subprocess.run(["nm", "--defined-only", "--demangle", *libraries],
                             capture_output=True, text=True, check=True).stdout
    names = set()
    for line in listing.splitlines():
        fields = line.split(maxsplit=2)
        if (len(fields) == 3 and fields[1] in "TtWw" and is_timed(fields[2])
                and (is_ours(fields[2]) or not ours_only)):
            names.add(fields[2])
    return names


# A header-only library's own loops, compiled with its entry (inlined into it, or as the
# library's own functions): how they lie within a function is the library's code and its
# compiler's doing, and since every function starts on a block no other change moves them.
THEIRS = ("CImgPrimitive::", "cimg_library::")


def is_timed(name):
    standard = name.startswith("std::") and not name.startswith("std::_Function_handler")
    return not standard and not any(part in name for part in NOT_TIMED + THEIRS)


def is_ours(name):
    """A module links its library's static code too (tiny-skia's crate): ours is what we wrote."""
    return "zembrat::" in name or name.startswith("zembrat_")


def functions_of(program, wanted):
    """Each wanted function's instructions, by its name and address: (address, mnemonic,
    operands)."""
    listing = subprocess.run(["objdump", "-d", "--demangle", "--no-show-raw-insn", "-w", program],
                             capture_output=True, text=True, check=True).stdout
    functions = {}
    current = None
    for line in listing.splitlines():
        if match := FUNCTION.match(line):
            current = None
            if match[2] in wanted:
                current = functions.setdefault((match[2], match[1]), [])
        elif current is not None and (match := INSTRUCTION.match(line)):
            current.append((int(match[1], 16), match[2], match[3]))
    return functions


def is_jump(mnemonic):
    return mnemonic.startswith("j")


def ends_flow(mnemonic):
    return mnemonic in ("jmp", "ret", "ud2") or mnemonic.startswith(("jmp", "ret"))


def target_of(operands):
    match = JUMP_TARGET.match(operands)
    return int(match[1], 16) if match else None


def is_cycle(instructions, first, last):
    """Whether control from instruction first reaches instruction last without leaving the
    range between them: a backward jump that only returns into a loop from code placed after
    it is no loop of its own."""
    index_of = {instructions[i][0]: i for i in range(first, last + 1)}
    seen = {first}
    waiting = [first]
    while waiting:
        i = waiting.pop()
        if i == last:
            return True
        _, mnemonic, operands = instructions[i]
        following = []
        if not ends_flow(mnemonic) and i + 1 <= last:
            following.append(i + 1)
        if is_jump(mnemonic) and (target := target_of(operands)) in index_of:
            following.append(index_of[target])
        for j in following:
            if j not in seen:
                seen.add(j)
                waiting.append(j)
    return False


def inner_loops(instructions):
    """(start, end) of each inner loop: end is just past its backward jump."""
    index_of = {address: i for i, (address, _, _) in enumerate(instructions)}
    loops = []
    for last in range(len(instructions) - 1):
        address, mnemonic, operands = instructions[last]
        target = target_of(operands) if is_jump(mnemonic) else None
        if target is not None and target <= address and target in index_of and is_cycle(
                instructions, index_of[target], last):
            loops.append((target, instructions[last + 1][0]))
    return [(start, end) for start, end in loops
            if not any(start <= other_start and other_end <= end and (other_start, other_end)
                       != (start, end) for other_start, other_end in loops)]


def calls_out(instructions, start, end):
    """A loop that calls a function costs what the call costs, wherever its own bytes lie."""
    return any(start <= address < end and mnemonic.startswith("call")
               for address, mnemonic, _ in instructions)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: loops-check.py PROGRAM LIBRARY.a... | --module MODULE.so")
    ours_only = sys.argv[1] == "--module"
    program, libraries = (sys.argv[2], sys.argv[2:3]) if ours_only else (sys.argv[1], sys.argv[2:])
    wanted = measured_functions(libraries, ours_only)
    functions = functions_of(program, wanted)
    if not functions:
        sys.exit(f"no function of {', '.join(libraries)} found in {program}")
    checked = 0
    failures = []
    for (name, _), instructions in sorted(functions.items()):
        if ".cold" in name:
            continue  # what the compiler moved out of the way as unlikely to run
        for start, end in inner_loops(instructions):
            if end - start > BLOCK or calls_out(instructions, start, end):
                continue
            checked += 1
            if start // BLOCK != (end - 1) // BLOCK:
                failures.append(f"{name}: the loop at {start:#x}-{end:#x} ({end - start} bytes) "
                                f"spans two {BLOCK}-byte blocks")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{checked} inner loops of {len(functions)} measured functions checked, "
          f"{len(failures)} across a block boundary")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
