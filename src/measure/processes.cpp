/*
 * Treats one flat list of timings as the rounds of several processes laid end to end, with a list
 * of round counts saying where one process stops and the next begins. Medians and spread are
 * worked out from the pieces cut at those counts, while the resampling functions pick rounds by
 * index from the whole list. The comparison takes one value a process, such as the medians found
 * here, not raw rounds.
 */
#include "measure/processes.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>

#include "support/plural.h"

namespace zembrat {

namespace {

// Each process's samples, in turn.
std::vector<std::span<const double>> slices(std::span<const double> samples,
                                            const std::vector<std::size_t>& roundsByProcess) {
    std::vector<std::span<const double>> result;
    std::size_t start = 0;
    for (const std::size_t rounds : roundsByProcess) {
        // Counts {3, 2} give samples 0 to 2, then 3 and 4. The counts must not add up to more than
        // the samples, and the spans point into the caller's samples, so they must not outlive
        // them.
        result.push_back(samples.subspan(start, rounds));
        start += rounds;
    }
    return result;
}

// Divides by one less than the count, so a single value would give 0 / 0. Both callers make sure
// of two values first.
double sampleVariance(std::span<const double> values) {
    const double centre = mean(values);
    double sum = 0;
    for (const double value : values) {
        sum += (value - centre) * (value - centre);
    }
    return sum / static_cast<double>(values.size() - 1);
}

std::vector<double> logarithms(std::span<const double> values) {
    std::vector<double> result;
    for (const double value : values) {
        // Values must be above zero: the logarithm of zero is minus infinity, which would spoil
        // the mean and variance.
        result.push_back(std::log(value));
    }
    return result;
}

}  // namespace

std::string roundsDescription(const std::vector<std::size_t>& roundsByProcess, int warmup) {
    const std::string warmUp =
        plural(static_cast<std::size_t>(warmup), "warm-up round", "warm-up rounds");
    const std::string measured =
        plural(totalRounds(roundsByProcess), "measured round", "measured rounds");
    if (roundsByProcess.size() == 1) {
        return warmUp + ", then " + measured;
    }
    return plural(roundsByProcess.size(), "process", "processes") + " one after another, each " +
           warmUp + " then its measured rounds: " + measured + " in all";
}

std::size_t totalRounds(const std::vector<std::size_t>& roundsByProcess) {
    return std::accumulate(roundsByProcess.begin(), roundsByProcess.end(), std::size_t{0});
}

std::vector<double> processMedians(std::span<const double> samples,
                                   const std::vector<std::size_t>& roundsByProcess) {
    std::vector<double> medians;
    for (const std::span<const double> process : slices(samples, roundsByProcess)) {
        medians.push_back(median(process));
    }
    return medians;
}

std::optional<SpreadComponents> spreadComponents(std::span<const double> samples,
                                                 const std::vector<std::size_t>& roundsByProcess) {
    const std::size_t processes = roundsByProcess.size();
    if (processes < 2 || std::ranges::any_of(roundsByProcess, [](auto n) { return n < 2; })) {
        return std::nullopt;
    }
    // Rounds {9, 11} and {13, 15}: the means 10 and 14 have variance 8, the variance within is 2,
    // and 8 - 2 / 2 leaves 7 between. Over the grand mean of 12 that is about 22.0% between and
    // 11.8% within.
    std::vector<double> means;
    double withinVariance = 0;
    double roundsPerProcess = 0;
    for (const std::span<const double> process : slices(samples, roundsByProcess)) {
        means.push_back(mean(process));
        withinVariance += sampleVariance(process) / static_cast<double>(processes);
        roundsPerProcess += static_cast<double>(process.size()) / static_cast<double>(processes);
    }
    // The processes' means vary by the between part plus the within part over their rounds.
    const double betweenVariance =
        std::max(0.0, sampleVariance(means) - withinVariance / roundsPerProcess);
    const double grandMean = mean(samples);
    return SpreadComponents{100 * std::sqrt(betweenVariance) / grandMean,
                            100 * std::sqrt(withinVariance) / grandMean};
}

std::vector<double> resampledMedians(std::span<const double> samples, const Resamples& resamples) {
    std::vector<double> medians;
    std::vector<double> drawn;
    for (const std::vector<std::size_t>& resample : resamples) {
        drawn.clear();
        for (const std::size_t round : resample) {
            // The index counts through the whole list, not within a process, and is not checked,
            // so the resamples must fit these samples.
            drawn.push_back(samples[round]);
        }
        medians.push_back(median(drawn));
    }
    return medians;
}

Interval resampledMedianInterval95(std::span<const double> samples, const Resamples& resamples) {
    return resamples.interval95(resampledMedians(samples, resamples));
}

std::optional<Interval> pooledMedianInterval95(std::span<const double> samples,
                                               const std::vector<std::size_t>& roundsByProcess,
                                               const Resamples& resamples) {
    // With one process the resamples are not looked at, and fewer than six rounds give no
    // interval.
    if (roundsByProcess.size() < 2) {
        return medianInterval95(samples);
    }
    return resampledMedianInterval95(samples, resamples);
}

std::optional<ProcessComparison> compareProcesses(std::span<const double> before,
                                                  std::span<const double> after) {
    if (before.size() < 2 || after.size() < 2) {
        return std::nullopt;
    }
    const std::vector<double> a = logarithms(before);
    const std::vector<double> b = logarithms(after);
    const double na = static_cast<double>(a.size());
    const double nb = static_cast<double>(b.size());
    const double va = sampleVariance(a) / na;
    const double vb = sampleVariance(b) / nb;
    // Without variation on either side the degrees of freedom would be 0 / 0. One constant side is
    // fine: the formula then gives the other side's count less one.
    if (va + vb == 0) {
        return std::nullopt;
    }
    const double shift = mean(b) - mean(a);
    const double error = std::sqrt(va + vb);
    // Welch-Satterthwaite degrees of freedom.
    const double freedom = (va + vb) * (va + vb) / (va * va / (na - 1) + vb * vb / (nb - 1));
    const boost::math::students_t t(freedom);
    // The complement asks for the upper tail directly, keeping tiny p-values that 1 - cdf would
    // round to zero.
    const double pValue = 2 * boost::math::cdf(boost::math::complement(t, std::abs(shift) / error));
    const double reach = boost::math::quantile(boost::math::complement(t, 0.025)) * error;
    // Back from logarithms to a ratio: a shift of log 2 with a reach of 0.1 gives 2, between 1.81
    // and 2.21, so the ends lie equal factors away, not equal distances.
    return ProcessComparison{
        std::exp(shift), {std::exp(shift - reach), std::exp(shift + reach)}, pValue};
}

}  // namespace zembrat
