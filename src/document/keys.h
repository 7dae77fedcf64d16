#pragma once

namespace zembrat::key {

// The keys of the documents that one command writes and another reads back (compare now):
// spelled here once, for the writer and the reader both, so that neither knows the other's
// code and a renamed key cannot part them.

// Of every document: what it is (DocumentKind), then its own fields.
inline constexpr char kDocument[] = "document";
inline constexpr char kSchema[] = "schema";
inline constexpr char kContext[] = "context";
inline constexpr char kSettings[] = "settings";
inline constexpr char kCounter[] = "counter";
inline constexpr char kRoundsByProcess[] = "rounds_by_process";
// Of the context.
inline constexpr char kVersion[] = "version";
inline constexpr char kDate[] = "date";
inline constexpr char kCpu[] = "cpu";
inline constexpr char kCpuFamily[] = "cpu_family";
inline constexpr char kCpuModel[] = "cpu_model";
inline constexpr char kCpuStepping[] = "cpu_stepping";
inline constexpr char kCaches[] = "caches";
inline constexpr char kLabel[] = "label";
inline constexpr char kBuildType[] = "build_type";
// Of a run report's results.
inline constexpr char kResults[] = "results";
inline constexpr char kMethod[] = "method";
inline constexpr char kMode[] = "mode";
inline constexpr char kRepetitions[] = "repetitions";
inline constexpr char kMedianMs[] = "median_ms";
inline constexpr char kSamplesMs[] = "samples_ms";
inline constexpr char kProcessMediansMs[] = "process_medians_ms";
// Of a sweep: its settings, its entries and their points, whose figures' keys end in the
// meter's unit (Meter::key).
inline constexpr char kWorkload[] = "workload";
inline constexpr char kSeed[] = "seed";
inline constexpr char kNormalise[] = "normalise";
inline constexpr char kSweep[] = "sweep";
inline constexpr char kName[] = "name";
inline constexpr char kFamily[] = "family";
inline constexpr char kPoints[] = "points";
inline constexpr char kLength[] = "length";
inline constexpr char kMedian[] = "median";
inline constexpr char kSamples[] = "samples";
inline constexpr char kProcessMedians[] = "process_medians";

}  // namespace zembrat::key
