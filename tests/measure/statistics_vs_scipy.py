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
    fit_checks, fit_failures = check_fits()
    checks += fit_checks
    failures += fit_failures
    print(f"{checks - failures} passed, {failures} failed")
    sys.exit(1 if failures else 0)


main()
