"""The report's statistics and cost fits against NumPy and SciPy on fixed sample sets.

    statistics_vs_scipy.py PROBE
"""
import subprocess
import sys

import numpy as np
from scipy import optimize, stats


def sample_sets():
    rng = np.random.default_rng(20261214)
    sets = [
        [9.9, 10.1, 10.0, 10.4, 9.8, 30.0],                # an outlier
        [5.0, 5.0, 5.1, 5.1, 5.2, 5.0, 5.3],               # ties
        list(rng.normal(10, 0.3, 5)),                      # exact U test, 5 against 7
        list(rng.normal(11, 0.3, 7)),
        list(rng.lognormal(1, 0.2, 20)),                   # normal approximation
        list(rng.lognormal(1.1, 0.2, 25)),
        list(np.round(rng.normal(3, 1, 40), 1)),           # ties among many
        list(rng.exponential(2, 200)),
        list(rng.exponential(2.2, 9)),                     # 9 against 8: exact
        list(rng.exponential(2.2, 8)),
    ]
    return [[float(v) for v in s] for s in sets]


def median_interval(values):
    n = len(values)
    lower = 0
    while lower + 1 <= n // 2 and stats.binom.cdf(lower, n, 0.5) <= 0.025:
        lower += 1
    if lower == 0:
        return (-1.0, -1.0)
    ordered = sorted(values)
    return (ordered[lower - 1], ordered[n - lower])


def expected(values):
    q1, q3 = np.percentile(values, [25, 75])
    reach = 1.5 * (q3 - q1)
    outliers = sum(1 for v in values if v < q1 - reach or v > q3 + reach)
    low, high = median_interval(values)
    return [np.median(values), np.mean(values), np.std(values, ddof=1), q1, q3, outliers, low,
            high]


def probe(arguments, sets):
    text = "\n".join(" ".join(repr(v) for v in s) for s in sets) + "\n"
    return subprocess.run([sys.argv[1]] + arguments, input=text, capture_output=True, text=True,
                          check=True).stdout.splitlines()


def fit_cases():
    """Pixels and ns per line: costs like a sweep's, with noise."""
    rng = np.random.default_rng(40)
    pixels = np.array([2, 3, 6, 11, 21, 51, 101, 201, 401, 801], dtype=float)
    cases = []
    # The last two would give a negative cost without the bounds: flat, and crossing zero.
    for fixed, per_pixel, noise in [(3, 1.5, 0.0), (1.6, 0.33, 0.03), (474, 0.29, 0.05),
                                    (72, 24, 0.02), (1000, -0.05, 0.0), (-5, 1.0, 0.0)]:
        ns = (fixed + per_pixel * pixels) * (1 + noise * rng.standard_normal(len(pixels)))
        cases.append((list(pixels), list(ns)))
    return cases


def expected_fit(pixels, ns):
    """Least squares weighted by 1 / y^2 with both coefficients at least zero, by SciPy."""
    x, y = np.array(pixels), np.array(ns)
    rows = np.column_stack([1 / y, x / y])  # each row divided by its y: weights 1 / y^2
    intercept, slope = optimize.lsq_linear(rows, np.ones_like(y), bounds=(0, np.inf),
                                           tol=1e-15).x
    worst = np.max(np.abs(y - (intercept + slope * x)) / y)
    return [intercept, slope, worst]


def check_fits():
    failures = 0
    cases = fit_cases()
    lines = probe(["fit"], [values for case in cases for values in case])
    for i, (line, (pixels, ns)) in enumerate(zip(lines, cases)):
        for name, got, want in zip(["fixed", "per pixel", "max relative residual"],
                                   map(float, line.split()[1:]), expected_fit(pixels, ns)):
            if not np.isclose(got, want, rtol=1e-7, atol=1e-9):
                print(f"FAIL fit {i} {name}: {got} against NumPy {want}")
                failures += 1
    return 3 * len(cases), failures


def process_cases():
    """Process medians before and after: the same, 10% slower, unequal spreads and counts."""
    rng = np.random.default_rng(23)
    cases = []
    for after_scale, spread_after, n_before, n_after in [(1.0, 0.02, 3, 3), (1.1, 0.02, 3, 3),
                                                         (1.0, 0.08, 5, 3), (0.9, 0.01, 2, 6)]:
        before = 2.0 * np.exp(0.02 * rng.standard_normal(n_before))
        after = 2.0 * after_scale * np.exp(spread_after * rng.standard_normal(n_after))
        cases.append((list(before), list(after)))
    return cases


def expected_comparison(before, after):
    """Welch's t-test on the logarithms, by SciPy, with the interval of the ratio."""
    a, b = np.log(before), np.log(after)
    test = stats.ttest_ind(b, a, equal_var=False)
    va, vb = np.var(a, ddof=1) / len(a), np.var(b, ddof=1) / len(b)
    freedom = (va + vb) ** 2 / (va ** 2 / (len(a) - 1) + vb ** 2 / (len(b) - 1))
    shift = np.mean(b) - np.mean(a)
    reach = stats.t.ppf(0.975, freedom) * np.sqrt(va + vb)
    return [np.exp(shift), np.exp(shift - reach), np.exp(shift + reach), test.pvalue]


def spread_cases():
    """Samples of several processes whose means differ, and of processes that do not."""
    rng = np.random.default_rng(5)
    cases = []
    for rounds, between in [([9, 9, 9], 0.05), ([5, 7, 6, 9, 5], 0.02), ([8, 8], 0.0)]:
        samples = []
        for count in rounds:
            centre = 1.0 + between * rng.standard_normal()
            samples += list(centre + 0.03 * rng.standard_normal(count))
        cases.append((samples, [float(n) for n in rounds]))
    return cases


def expected_spread(samples, rounds):
    """One-way random effects by the method of moments, from NumPy's variances."""
    bounds = np.cumsum([0] + [int(n) for n in rounds])
    groups = [np.array(samples[bounds[i]:bounds[i + 1]]) for i in range(len(rounds))]
    within = np.mean([np.var(g, ddof=1) for g in groups])
    between = max(0.0, np.var([np.mean(g) for g in groups], ddof=1) - within / np.mean(rounds))
    centre = np.mean(samples)
    return [100 * np.sqrt(between) / centre, 100 * np.sqrt(within) / centre]


def holm_cases():
    """p-values tested together: spread, tied, past 1 when multiplied, and one alone."""
    rng = np.random.default_rng(9)
    return [list(rng.uniform(0, 0.05, 12)), [0.01, 0.04, 0.03, 0.005], [0.2, 0.2, 0.2],
            [0.3, 0.001, 0.6, 0.02, 0.02], [0.04]]


def expected_holm(p):
    """Holm's step-down, by NumPy: sorted, times m - i, the running maximum, capped at 1."""
    p = np.asarray(p)
    order = np.argsort(p, kind="stable")
    stepped = np.minimum(1, np.maximum.accumulate((len(p) - np.arange(len(p))) * p[order]))
    adjusted = np.empty(len(p))
    adjusted[order] = stepped
    return adjusted


def check_holm():
    cases = holm_cases()
    failures = 0
    for i, (line, case) in enumerate(zip(probe(["holm"], cases), cases)):
        got = list(map(float, line.split()[1:]))
        if not np.allclose(got, expected_holm(case), rtol=1e-12, atol=0):
            print(f"FAIL holm {i}: {got} against NumPy {list(expected_holm(case))}")
            failures += 1
    return len(cases), failures


def elasticity_cases():
    """Speed references and ratios: one that moves with the reference, one that does not, and a
    reference that doubles."""
    rng = np.random.default_rng(4)
    reference = rng.uniform(1500, 3000, 40)
    return [(list(reference), list(3 * reference ** 0.4 * rng.lognormal(0, 0.05, 40))),
            (list(reference), list(rng.lognormal(1, 0.1, 40))),
            ([1000, 2000, 4000, 1000, 2000], [2, 2.6, 3.4, 2.1, 2.5])]


def expected_elasticity(x, y):
    return [stats.linregress(np.log(x), np.log(y)).slope]


def resampled_cases():
    """Figures of a thousand resamples, drawn from one process, from two, five and forty."""
    rng = np.random.default_rng(12)
    return [(list(rng.lognormal(0, 0.1, 1000)), [float(n)]) for n in [1, 2, 5, 40]]


def expected_resampled(values, processes):
    """Hesterberg's expanded percentile interval: the tails where a normal distribution
    widened by sqrt(n / (n - 1)) t / z puts 2.5%; the plain percentiles for one process."""
    n = processes[0]
    tail = 0.025
    if n > 1:
        tail = stats.norm.cdf(-np.sqrt(n / (n - 1)) * stats.t.ppf(0.975, n - 1))
    return list(np.quantile(values, [tail, 1 - tail]))


def check_pairs(mode, cases, expect, names):
    failures = 0
    lines = probe([mode], [values for case in cases for values in case])
    for i, (line, case) in enumerate(zip(lines, cases)):
        for name, got, want in zip(names, map(float, line.split()[1:]), expect(*case)):
            if not np.isclose(got, want, rtol=1e-9, atol=1e-12):
                print(f"FAIL {mode} {i} {name}: {got} against SciPy/NumPy {want}")
                failures += 1
    return len(names) * len(cases), failures


def main():
    sets = sample_sets()
    lines = probe([], sets)
    seen_sets = [list(map(float, line.split()[1:])) for line in lines if line.startswith("set")]
    seen_p = [float(line.split()[1]) for line in lines if line.startswith("p")]

    failures = 0
    for i, values in enumerate(sets):
        for name, got, want in zip(
                ["median", "mean", "stddev", "q25", "q75", "outliers", "ci_low", "ci_high"],
                seen_sets[i], expected(values)):
            if not np.isclose(got, want, rtol=1e-12, atol=0):
                print(f"FAIL set {i} {name}: {got} against SciPy/NumPy {want}")
                failures += 1
    for i in range(len(sets) - 1):
        want = stats.mannwhitneyu(sets[i], sets[i + 1], alternative="two-sided").pvalue
        if not np.isclose(seen_p[i], want, rtol=1e-9, atol=1e-15):
            print(f"FAIL p-value of set {i} against {i + 1}: {seen_p[i]} against SciPy {want}")
            failures += 1
    checks = 8 * len(sets) + len(sets) - 1
    for counted, failed in [check_fits(),
                            check_pairs("processes", process_cases(), expected_comparison,
                                        ["ratio", "ratio low", "ratio high", "p-value"]),
                            check_pairs("spread", spread_cases(), expected_spread,
                                        ["between", "within"]),
                            check_pairs("elasticity", elasticity_cases(), expected_elasticity,
                                        ["slope"]),
                            check_pairs("resampled", resampled_cases(), expected_resampled,
                                        ["low", "high"]),
                            check_holm()]:
        checks += counted
        failures += failed
    print(f"{checks - failures} passed, {failures} failed")
    sys.exit(1 if failures else 0)


main()
