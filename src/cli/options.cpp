/*
 * Turns the command line into the settled options of one command, or into help or version text,
 * and throws UsageError for what it cannot take. The add functions bind CLI11 options to structs
 * that live in parseCommandLine, so parsing must happen while those are alive. Two checks read the
 * raw words before CLI11 does; rules that join several options wait until after parsing, because
 * options come in any order. Values that depend on such rules, like the meter and the processes,
 * are kept as words until then. countingArguments goes the other way, from settled sweep options
 * back to words.
 */
#include "cli/options.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "cli/nearest_name.h"
#include "primitives/registry.h"
#include "version.h"

namespace zembrat {

namespace {

// The help of --zoom, --warmup and --time-limit writes these bounds out as plain text, so a change
// here needs the same change there; --processes builds its text from the constant.
constexpr int kMaxZoom = 32;
constexpr int kMaxWarmup = 100;
constexpr int kMaxProcesses = 100;
constexpr double kMaxTimeLimitS = 86400;
// A row of the raster's one-byte pixels at the least; at most two rows of four-byte ones, past
// the pitch where steep lines fall off the cliff.
constexpr int kFewestPitchBytes = 1024;
constexpr int kMostPitchBytes = 8192;
constexpr int kLongestDash = 255;
constexpr std::size_t kLongestLabel = 80;
// Help lines stay within a terminal of 80 columns: CLI11 sets the descriptions off by this.
constexpr std::size_t kHelpColumn = 30;
constexpr std::size_t kHelpWidth = 80;

// What --mode takes, and the modes (short lines?) each name stands for.
struct ModeChoice {
    std::string name;
    // One entry for each mode to measure, handed whole to the run's settings once parsing is done.
    std::vector<bool> modes;
};
// The check of --mode, its help and the lookup after parsing all read this table, so a row added
// here is accepted, described and found with no other change.
const std::vector<ModeChoice> kModeChoices{
    {modeName(false), {false}}, {modeName(true), {true}}, {"both", {false, true}}};

constexpr const char* kDescription =
    "Measures Zembrat's line methods as the window runs them (traditional, real,\n"
    "digital; long and short segments) on a 513 by 233 surface, every run timed\n"
    "with a monotonic clock, and reports the median with its 95% confidence\n"
    "interval and more for each; or compares two saved JSON reports; or sets the\n"
    "methods beside the line primitives of 2D libraries (sweep).\n";

constexpr const char* kRatioNote =
    "\nThe ratio of a result is the traditional median over its own in the same mode,\n"
    "so the traditional method is measured in every mode asked for, even when\n"
    "--method leaves it out (it is then not reported).\n";

constexpr const char* kExitStatus =
    "\nExit status: 0 done; 1 a run failed, a result or file could not be written, or\n"
    "compare --fail-above found a slowdown or could not decide; 2 a usage error or\n"
    "an unreadable report (nothing is run).\n";

// Options added to the main program for a run, kept to tell whether any was given before
// another subcommand's name.
using Options = std::vector<CLI::Option*>;

std::vector<std::string> formatNames() {
    return namesOf(kFormatNames);
}

std::vector<std::string> methodNames() {
    std::vector<std::string> names;
    for (const Method method : kMethods) {
        names.emplace_back(methodName(method));
    }
    return names;
}

std::vector<std::string> modeNames() {
    std::vector<std::string> names;
    for (const ModeChoice& choice : kModeChoices) {
        names.push_back(choice.name);
    }
    return names;
}

// "a, b, c", or with a last word: "a, b or c".
std::string listed(const std::vector<std::string>& names, const std::string& lastJoin = ", ") {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is tested by i + 1 == size, after the first: with " or ", three names give
        // "a, b or c", two give "a or b", one stands alone and none gives an empty text.
        text += i == 0 ? "" : i + 1 == names.size() ? lastJoin : ", ";
        text += names[i];
    }
    return text;
}

// A description broken into lines that fit beside the help's column of option names.
std::string wrapped(const std::string& text) {
    // 80 - 30 leaves 50 characters a line. Reading word by word folds runs of blanks and old line
    // breaks into single blanks, so callers can join pieces of text freely.
    const std::size_t width = kHelpWidth - kHelpColumn;
    std::istringstream words(text);
    std::string result;
    std::size_t lineLength = 0;
    for (std::string word; words >> word;) {
        // The 1 is the blank before the word: after 44 characters a word of 5 makes 50 and stays,
        // one of 6 makes 51 and goes to the next line. Asking for lineLength > 0 keeps a word
        // longer than the width from leaving an empty line before it; such a word is not split.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            result += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            result += ' ';
            ++lineLength;
        }
        result += word;
        lineLength += word.size();
    }
    return result;
}

// Each workload in its own words, the default's marked.
std::string workloadsHelp() {
    std::vector<std::string> each;
    for (const auto& [workload, name] : kWorkloadNames) {
        if (workloadSpec(workload).given) {
            continue;
        }
        // The default is read from a fresh SweepSettings, so the help follows the struct where its
        // default changes.
        const bool byDefault = workload == SweepSettings{}.workload;
        each.push_back(std::string(name) + " (" + (byDefault ? "the default: " : "") +
                       workloadSpec(workload).help + ")");
    }
    return listed(each, " or ");
}

// The workloads --workload names: all but the one whose lines are given.
std::vector<std::string> namedWorkloads() {
    // --workload is checked against this list, in sweep and in plot. The workload whose lines are
    // given therefore cannot be asked by name; --geometry is the way to it.
    std::vector<std::string> names;
    for (const auto& [workload, name] : kWorkloadNames) {
        if (!workloadSpec(workload).given) {
            names.emplace_back(name);
        }
    }
    return names;
}

// The names of the workloads --workload names whose row passes the test.
std::vector<std::string> workloadsWhere(const std::function<bool(const WorkloadSpec&)>& test) {
    // The help and the refusals both ask the workloads' rows through this, so what a message says
    // a workload takes is what the check goes by.
    std::vector<std::string> names;
    for (const auto& [workload, name] : kWorkloadNames) {
        if (!workloadSpec(workload).given && test(workloadSpec(workload))) {
            names.emplace_back(name);
        }
    }
    return names;
}

// The workloads whose stroke is asked with --width, --cap, --join and --dash.
std::vector<std::string> strokedWorkloads() {
    return workloadsWhere(
        [](const WorkloadSpec& spec) { return spec.stroke == StrokeKind::Asked; });
}

// Of those, the ones whose lines are paths, where segments meet.
std::vector<std::string> pathWorkloads() {
    return workloadsWhere([](const WorkloadSpec& spec) {
        return spec.stroke == StrokeKind::Asked && spec.connected;
    });
}

// Which workloads measure fewer rounds by default than the default's.
std::string fewerRoundsHelp() {
    const int usual = workloadSpec(SweepSettings{}.workload).rounds.rounds;
    // The clause begins with "; " because addRounds puts it inside the brackets, straight after
    // the default number. Where no named workload has fewer rounds, nothing is added.
    const std::vector<std::string> fewer =
        workloadsWhere([usual](const WorkloadSpec& spec) { return spec.rounds.rounds < usual; });
    return fewer.empty() ? "" : "; fewer for " + listed(fewer, " and ");
}

// A number between the bounds, said plainly when it is not.
CLI::Validator numberBetween(double low, bool lowIncluded, std::optional<double> high) {
    // The bounds are captured by value: CLI11 keeps the validator and runs it in parse, long after
    // this call's parameters are gone.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character that is no part of a number, so the end must
            // be reached too: "5ms" reads as 5 but is refused.
            const bool number = error == std::errc() && end == text.data() + text.size();
            // With 0 left out and 100 as the high bound, 0 is refused and 100 passes. A "nan" is
            // read as a number, but compares false with the low bound, and so is refused as well.
            if (number && (value > low || (lowIncluded && value == low)) &&
                (!high || value <= *high)) {
                return {};
            }
            std::ostringstream message;
            message << "takes a number " << (lowIncluded ? "from " : "above ") << low;
            if (high) {
                // The two wordings follow the low bound: "from 1 to 86400" where it is included,
                // "above 0 and at most 100" where it is not.
                message << (lowIncluded ? " to " : " and at most ") << *high;
            }
            return message.str() + ", not '" + text + "'";
        },
        "");
}

// Plain decimal digits: CLI11 would also take 0x10, and words 1e3 and 1.5 as out of range.
CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // A leading minus is let through here, so that "-5" is told it is out of range by the
            // range check that follows, not that it is no whole number.
            const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
            // More characters than the sign are required: without that, an empty text and a lone
            // "-" would pass, since all_of is true of nothing.
            const bool whole = text.size() > digits &&
                               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits),
                                           text.end(), [](char c) { return c >= '0' && c <= '9'; });
            return whole ? std::string() : "'" + text + "' is not a whole number";
        },
        "");
}

// A whole-number option from low to high; given twice, the last one counts.
template <typename Integer>
CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, Integer& value,
                            const std::string& description, int low, int high) {
    // The value may be a plain int or an optional one. An optional stays empty where the option is
    // not given, which is how processesOf tells a number asked for from a default. The digits are
    // checked before the range, so that 1e3 is called what it is, not out of range.
    return app.add_option(name, value, wrapped(description))
        ->check(wholeNumber())
        ->check(CLI::Range(low, high))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("N");
}

CLI::Option* addOutput(CLI::App& app, std::optional<std::string>& path, const std::string& what) {
    return app
        .add_option(
            "--output", path,
            wrapped("write the " + what + " to FILE, not standard output ('-' is standard output)"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FILE");
}

CLI::Option* addFormat(CLI::App& app, Format& format) {
    return app
        .add_option_function<std::string>(
            "--format", [&format](const std::string& name) { format = *formatNamed(name); },
            wrapped(listed(formatNames(), " or ") + " (default table)"))
        ->check(CLI::IsMember(formatNames()))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FORMAT");
}

// An option that takes one of these names, the last one given, and hands it on.
CLI::Option* addNameChoice(CLI::App& app, const std::string& option,
                           const std::vector<std::string>& names,
                           const std::function<void(const std::string&)>& take,
                           const std::string& help) {
    // The taker runs only where the option was given, and after its name has passed the check. A
    // field it sets therefore keeps its default otherwise, and the taker may look the name up
    // without testing the result.
    return app.add_option_function<std::string>(option, take, wrapped(help))
        ->check(CLI::IsMember(names))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("NAME");
}

// What --counter, --normalise and --processes say, from which the meter and the processes are
// settled once they are all read.
struct MeterWords {
    Counter counter = Counter::Time;
    bool normalise = false;
    // Empty where --processes was not given: a count then takes one process, and a time the
    // default for what is measured.
    std::optional<int> processes;
};

Meter meterOf(const MeterWords& words) {
    // Meter::of gives nothing for a pair of words that do not go together. That can be asked only
    // after parsing, since --normalise may come before or after --counter.
    const std::optional<Meter> meter = Meter::of(words.counter, words.normalise);
    if (!meter) {
        throw UsageError(
            "--normalise divides times by the speed reference; counts need none "
            "(see --help)");
    }
    return *meter;
}

// Counts do not vary from process to process: one is enough, and more would only take longer.
int processesOf(const MeterWords& words, const Meter& meter, int defaultProcesses) {
    // When timing, the number asked for wins over the default. When counting, no number and 1 both
    // give 1, and 2 or more is refused rather than quietly lowered.
    if (meter.varies()) {
        return words.processes.value_or(defaultProcesses);
    }
    if (words.processes.value_or(1) > 1) {
        throw UsageError(
            "--processes: counts are the same in every process; counting takes one "
            "(see --help)");
    }
    return 1;
}

// --counter, --cpu, --format, --output, the exports, --quiet and --no-progress.
CLI::Option* addWide(CLI::App& app, bool& wide) {
    return app.add_flag("--wide", wide,
                        wrapped("the table with every column side by side, however wide (by "
                                "default it fits the terminal, or 80 columns)"));
}

// --export-json FILE and the like: a copy in each format but the table.
Options addExports(CLI::App& app, std::vector<Export>& exports, const std::string& what) {
    Options added;
    for (const Named<Format>& entry : kFormatNames) {
        if (entry.value == Format::Table) {
            continue;
        }
        // A copy for the callback to keep. The exports are held by reference, so the list must
        // outlive the parsing.
        const Format format = entry.value;
        const std::string as = entry.value == Format::Html ? "a page a browser draws, with charts"
                                                           : std::string(entry.name);
        added.push_back(app.add_option_function<std::string>(
                               std::string("--export-") + entry.name,
                               [&exports, format](const std::string& path) {
                                   exports.push_back({format, path});
                               },
                               wrapped("also write the " + what + " as " + as + " to FILE"))
                            ->option_text("FILE"));
    }
    return added;
}

Options addMeasuringOptions(CLI::App& app, MeasuringOptions& common, MeterWords& words) {
    // The options are returned for the main program's sake, which must tell whether any was given
    // before another subcommand's name; a sweep has no use for them.
    Options added{
        app.add_option_function<std::string>(
               "--counter",
               [&words](const std::string& name) { words.counter = *counterNamed(name); },
               wrapped("time (the default), instructions or estimated-cycles: counted under "
                       "Valgrind's callgrind, the same from run to run and machine to machine "
                       "of one build, for regressions of our own code; instructions are blind "
                       "to caches and memory, estimated cycles add what a simulated cache makes "
                       "of the accesses (L1 hits + 5 x last-level hits + 35 x memory); "
                       "libraries that choose code by CPU may choose otherwise under Valgrind"))
            ->check(CLI::IsMember(namesOf(kCounterNames)))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->option_text("COUNTER"),
        app.add_option("--label", common.label,
                       wrapped("name this run in its document's context: a commit, a version of "
                               "your plugin (at most " +
                               std::to_string(kLongestLabel) + " printable characters)"))
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // Space to tilde is ASCII's printable range. A letter with an accent is
                    // refused, its bytes lying outside it, so the size in bytes below is also the
                    // number of characters.
                    const bool printable =
                        std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
                    return printable && !text.empty() && text.size() <= kLongestLabel
                               ? std::string()
                               : "not 1 to " + std::to_string(kLongestLabel) +
                                     " printable characters";
                },
                "", "label"))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->option_text("TEXT"),
        addWholeNumber(app, "--cpu", common.cpu, "pin the process to this CPU for the runs", 0,
                       CPU_SETSIZE - 1),
        addFormat(app, common.format), addOutput(app, common.outputPath, "results")};
    const Options exports = addExports(app, common.exports, "results");
    added.insert(added.end(), exports.begin(), exports.end());
    // --quiet and --no-progress only ever turn things off, so they can be given together and in
    // either order.
    added.push_back(app.add_flag_callback(
        "--quiet",
        [&common] {
            common.chatter = {false, false};
        },
        wrapped("no progress bar and no warnings on standard error")));
    added.push_back(app.add_flag_callback(
        "--no-progress", [&common] { common.chatter.progress = false; },
        wrapped("no progress bar")));
    added.push_back(addWide(app, common.wide));
    return added;
}

Options addRounds(CLI::App& app, int& rounds, int& warmup, std::optional<int>& processes,
                  int defaultRounds, int defaultProcesses, const std::string& otherDefaults = "") {
    // The defaults passed in are words for the help alone. The values come from the structs the
    // options are bound to, or are settled after parsing: a sweep's rounds, and the processes of
    // both commands.
    return {
        addWholeNumber(app, "--rounds", rounds,
                       "measured rounds of each process (1 to 10000, default " +
                           std::to_string(defaultRounds) + otherDefaults + ")",
                       1, kMaxRounds),
        addWholeNumber(app, "--warmup", warmup,
                       "unrecorded rounds before them (0 to 100, default 1)", 0, kMaxWarmup),
        addWholeNumber(app, "--processes", processes,
                       "run the measurements in this many processes, one after another, and "
                       "pool them: intervals then span what differs between processes "
                       "(1 to " +
                           std::to_string(kMaxProcesses) + ", default " +
                           std::to_string(defaultProcesses) + otherDefaults + "; 1 when counting)",
                       1, kMaxProcesses)};
}

// The words the run's options leave, to be read once parsing is done.
struct RunWords {
    // Left empty where --method is not given; the settings then keep the methods they start with.
    std::vector<std::string> methods;
    // This must be a name in kModeChoices: the lookup after parsing uses what it finds without
    // testing it.
    std::string mode = "both";
    MeterWords meter;
};

// Called twice, for the main program and for the word run, with the same two structs. Options
// before the word and after it thus fill the same fields, and a run reads the same either way.
Options addRunOptions(CLI::App& app, RunOptions& run, RunWords& words) {
    MeasureSettings& measure = run.measure;
    Options options = addRounds(app, measure.rounds, measure.warmup, words.meter.processes,
                                MeasureSettings{}.rounds, MeasureSettings{}.processes);
    options.push_back(
        app.add_option("--method", words.methods,
                       wrapped("comma-separated: " + listed(methodNames()) + " (default all)"))
            ->delimiter(',')
            ->check(CLI::IsMember(methodNames()))
            ->option_text("LIST"));
    options.push_back(app.add_option("--mode", words.mode,
                                     wrapped(listed(modeNames(), " or ") + " (default both)"))
                          ->check(CLI::IsMember(modeNames()))
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                          ->option_text("MODE"));
    // Kept in a variable because --require-precision and --time-limit need it: CLI11 refuses
    // either where --precision is not given.
    CLI::Option* precision =
        app.add_option("--precision", measure.precisionPct,
                       wrapped("add rounds until every median's 95% interval is within +-PCT%"))
            ->check(numberBetween(0, false, 100))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->option_text("PCT");
    options.push_back(precision);
    options.push_back(app.add_flag("--require-precision", run.requirePrecision,
                                   wrapped("with --precision: exit 1 if the target was missed "
                                           "(the results are still written)"))
                          ->needs(precision));
    options.push_back(app.add_option("--time-limit", measure.timeLimitS,
                                     wrapped("with --precision: add no round after this many "
                                             "seconds (1 to 86400, default 30)"))
                          ->check(numberBetween(1, true, kMaxTimeLimitS))
                          ->needs(precision)
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                          ->option_text("SECONDS"));
    const Options measuring = addMeasuringOptions(app, run.common, words.meter);
    options.insert(options.end(), measuring.begin(), measuring.end());
    // Kept so that --zoom can need it: an enlargement without a picture is refused rather than
    // ignored.
    CLI::Option* png =
        app.add_option("--png", run.pngPath, wrapped("save the surface after the runs as a PNG"))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->option_text("FILE");
    options.push_back(png);
    options.push_back(addWholeNumber(app, "--zoom", run.zoom,
                                     "enlarge each PNG pixel to N by N (1 to 32, default 1)", 1,
                                     kMaxZoom)
                          ->needs(png));
    return options;
}

void addSweepOptions(CLI::App& app, SweepOptions& sweep, MeterWords& meterWords) {
    // Each item of the list is checked by itself, as a whole number and then for its range. Order
    // and repeats are left alone here; sweepLengths settles them once --at has been added.
    app.add_option("--lengths", sweep.sweep.lengths,
                   wrapped("comma-separated segment lengths, 1 to 1000 "
                           "(default 1,2,5,10,20,50,100,200,400,800)"))
        ->delimiter(',')
        ->check(wholeNumber())
        ->check(CLI::Range(1, kMaxSweepLength))
        ->option_text("LIST");
    // These lengths join the measured ones after parsing, and only where this option was given:
    // the default ranks pick from what is measured and add nothing to it.
    app.add_option("--at", sweep.sweep.rankAt,
                   wrapped("comma-separated lengths to rank the primitives at, fastest first; "
                           "measured too (default 10,100,800, or the measured lengths nearest "
                           "them)"))
        ->delimiter(',')
        ->check(wholeNumber())
        ->check(CLI::Range(1, kMaxSweepLength))
        ->option_text("LIST");
    // Checked once the plugins and the libraries' modules are loaded, whose names it takes too;
    // the help names only ours, so that asking for it loads no library.
    app.add_option("--primitives", sweep.sweep.primitives,
                   wrapped("comma-separated, from: " + listed(builtInPrimitiveNames()) +
                           ", the libraries' entries that --list lists and the plugins' names "
                           "(default all this build has, and the plugins)"))
        ->delimiter(',')
        ->option_text("LIST");
    // Each use adds to the list, where the single-valued options keep the last. There is no
    // delimiter, so a comma in a path is part of the path.
    app.add_option("--plugin", sweep.plugins,
                   wrapped("a line of your own: a shared object exporting "
                           "zembrat_line_plugin_entry (<zembrat/line_plugin.h>), always measured "
                           "as an entry, named in --primitives or not; it runs with your rights; "
                           "repeatable"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text("PATH");
    // The rounds written here are the settings' own default. A workload with another number in its
    // row gets that after parsing, unless --rounds was given.
    addRounds(app, sweep.sweep.rounds, sweep.sweep.warmup, meterWords.processes,
              SweepSettings{}.rounds, SweepSettings{}.processes, fewerRoundsHelp());
    addNameChoice(
        app, "--workload", namedWorkloads(),
        [&sweep](const std::string& name) { sweep.sweep.workload = *workloadNamed(name); },
        workloadsHelp());
    app.add_option("--geometry", sweep.geometryPath,
                   wrapped("measure your own lines: a text file of one polyline a line, its "
                           "points x,y separated by blanks (decimals allowed; pixel (i, j) has "
                           "its centre at i+0.5, j+0.5), '#' starting a comment; each polyline "
                           "a path, at its own lengths"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FILE");
    // Whether the workload takes widths at all is checked after parsing, since --workload or
    // --geometry may come later on the line.
    app.add_option(
           "--width", sweep.sweep.widths,
           wrapped("comma-separated line widths in pixels, each a family of its own, 1 "
                   "to " +
                   std::to_string(kWidestLine) +
                   ": for --workload wide (default "
                   "2,3,8; 1 is a wide line one pixel wide) and for " +
                   listed(strokedWorkloads(), ", ") + " and --geometry (default 1, the thin line)"))
        ->delimiter(',')
        ->check(wholeNumber())
        ->check(CLI::Range(1, kWidestLine))
        ->option_text("LIST");
    addNameChoice(
        app, "--cap", namesOf(kCapNames),
        [&sweep](const std::string& name) {
            sweep.sweep.stroke.cap = *valueNamed(kCapNames, name);
        },
        "the ends of the wide lines asked with --width: butt (the default), square or round");
    addNameChoice(
        app, "--join", namesOf(kJoinNames),
        [&sweep](const std::string& name) {
            // The join is an optional, so that not asking leaves each library its own, which
            // differs from asking for a miter. The cap has no such state: not asking means butt.
            sweep.sweep.stroke.join = *valueNamed(kJoinNames, name);
        },
        "where a wide path's segments meet, for " + listed(pathWorkloads(), ", ") +
            " and --geometry: miter, round or bevel (default: each library's own); an entry "
            "that cannot is left out");
    // Only the range of each number is checked here. That they come in pairs can be told only from
    // the whole list, after parsing.
    app.add_option("--dash", sweep.sweep.stroke.dashes,
                   wrapped("ON,OFF...: dash the lines of " + listed(strokedWorkloads(), ", ") +
                           " and --geometry" + ", pixels on and off along each line, 1 to " +
                           std::to_string(kLongestDash) + " each"))
        ->delimiter(',')
        ->check(wholeNumber())
        ->check(CLI::Range(1, kLongestDash))
        ->option_text("ON,OFF");
    // Set through a callback, so that the field stays empty unless the option is given: its
    // presence alone is what gets refused when counting.
    app.add_option_function<double>(
           "--time-limit", [&sweep](double seconds) { sweep.sweep.timeLimitS = seconds; },
           wrapped("measure as many rounds as fit in this many seconds, shared by the processes "
                   "(1 to 86400), but never fewer than the intervals need: two a process, six "
                   "in one; the output says where those took longer"))
        ->check(numberBetween(1, true, kMaxTimeLimitS))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("SECONDS");
    addWholeNumber(app, "--seed", sweep.sweep.seed,
                   "for the seeded segments, the batch order and the bootstrap (default "
                   "20261214)",
                   0, std::numeric_limits<int>::max());
    app.add_option_function<int>(
           "--pitch", [&sweep](int bytes) { sweep.sweep.pitch.asked = bytes; },
           wrapped("lay every raster's rows BYTES apart, a multiple of 4 from " +
                   std::to_string(kFewestPitchBytes) + " to " + std::to_string(kMostPitchBytes) +
                   "; an entry whose rows are longer is left out, one whose library lays out "
                   "its own rows keeps them (default: each row's pixels and 64 bytes, so that "
                   "no pitch is a multiple of 512)"))
        ->check(wholeNumber())
        ->check(CLI::Range(kFewestPitchBytes, kMostPitchBytes))
        ->check(CLI::Validator(
            [](const std::string& text) {
                // stoi cannot fail here: the checks run in the order they were added and stop at
                // the first refusal, so the text is already a whole number from 1024 to 8192. 2052
                // passes; 2050 leaves 2 over and is refused.
                return std::stoi(text) % 4 == 0 ? std::string() : "not a multiple of 4";
            },
            "", "multiple of 4"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("BYTES");
    app.add_flag("--normalise", meterWords.normalise,
                 wrapped("give each batch's time as a multiple of the speed reference timed "
                         "next to it, so that sweeps from different machines or phases compare"));
    addMeasuringOptions(app, sweep.common, meterWords);
    // The chart and the picture below take a path and nothing else; with --list, parseCommandLine
    // refuses both, as nothing is measured.
    app.add_option("--plot", sweep.plotPath,
                   wrapped("chart ns per line against length as a PNG (with --workload slopes "
                           "or wide, ns per pixel against slope or width)"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FILE.png");
    app.add_option("--pixels", sweep.pixelsPath,
                   wrapped("picture each primitive's pixels of a short segment as a PNG"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FILE.png");
    app.add_flag("--list", sweep.list,
                 wrapped("list the primitives this build has (in --format, to --output), and "
                         "stop"));
}

void addCompareOptions(CLI::App& app, CompareOptions& compare) {
    // The two reports are told apart by place alone, and CLI11 fills them in the order they are
    // added, so OLD must stay before NEW.
    app.add_option("OLD", compare.oldPath,
                   wrapped("the report to compare against ('-': standard input)"))
        ->required();
    app.add_option("NEW", compare.newPath, wrapped("the report to judge"))->required();
    addFormat(app, compare.format);
    addOutput(app, compare.outputPath, "comparison");
    addExports(app, compare.exports, "comparison");
    // There is no high bound, as a result can be slower by more than 100%: 250 is a threshold like
    // any other. 0 is allowed and makes any slowdown count.
    app.add_option("--fail-above", compare.failAbovePct,
                   wrapped("exit 1 when a result is slower by more than PCT%, a result is "
                           "missing from NEW, or a verdict cannot be reached"))
        ->check(numberBetween(0, true, std::nullopt))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("PCT");
    addWide(app, compare.wide);
}

void addPlotOptions(CLI::App& app, PlotOptions& plot) {
    app.add_option("SWEEP", plot.sweepPath,
                   wrapped("a sweep saved as JSON (--format json, --export-json; '-': standard "
                           "input)"))
        ->required();
    // Not checked against a list here: the entries that may be named are those of the saved sweep,
    // which has not been read yet.
    app.add_option("--primitives", plot.primitives,
                   wrapped("comma-separated entries to draw, in the sweep's order (default: "
                           "all it has)"))
        ->delimiter(',')
        ->option_text("LIST");
    addNameChoice(
        app, "--workload", namedWorkloads(),
        [&plot](const std::string& name) { plot.workload = *workloadNamed(name); },
        "the workload the sweep must be of: a script's check");
    // Required, unlike the other commands' --output: a chart has no default of standard output to
    // fall back on.
    app.add_option("--output", plot.outputPath, wrapped("write the chart to FILE.png"))
        ->required()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->option_text("FILE.png");
}

void addHtmlOptions(CLI::App& app, HtmlOptions& html) {
    // One or more files, kept in the order given, which is the order of the documents on the page.
    // Only one of them may be standard input, which parseCommandLine checks.
    app.add_option("FILE", html.documents,
                   wrapped("a run report, sweep, comparison or history answer saved as JSON "
                           "(--format json, --export-json; '-': standard input), each beside "
                           "the one before"))
        ->required();
    addOutput(app, html.outputPath, "page");
}

// history's own commands, each with the database and where its answer goes.
std::vector<CLI::App*> addHistoryCommands(CLI::App& history, HistoryOptions& options) {
    CLI::App* add = history.add_subcommand("add", "add saved run reports and sweeps");
    add->add_option("FILE", options.documents, wrapped("a run report or sweep saved as JSON"))
        ->required();
    CLI::App* list = history.add_subcommand("list", "list the runs kept");
    CLI::App* regressions = history.add_subcommand(
        "regressions", "where a figure stepped between one run and the next");
    CLI::App* html = history.add_subcommand(
        "html", "a page a browser draws: each figure over the runs, and where one stepped");
    addOutput(*html, options.outputPath, "page");
    // The four commands write into the same field. That is sound because exactly one of them is
    // parsed.
    for (CLI::App* command : {add, list, regressions, html}) {
        command
            ->add_option("--db", options.databasePath,
                         wrapped("the history's database (default "
                                 "$XDG_DATA_HOME/zembrat/history.sqlite)"))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->option_text("PATH");
    }
    // add gives no answer and so takes neither option; html always gives a page and so takes no
    // format.
    for (CLI::App* command : {list, regressions}) {
        addFormat(*command, options.format);
        addOutput(*command, options.outputPath, "answer");
    }
    // Exactly one: "history" alone is an error, where the main program without a subcommand is a
    // run.
    history.require_subcommand(1);
    // parseCommandLine pairs these with the actions by place, so the order here and in its
    // kActions must stay the same.
    return {add, list, regressions, html};
}

// Each once, in the order first named.
template <typename Item>
std::vector<Item> withoutRepeats(const std::vector<Item>& items) {
    std::vector<Item> kept;
    for (const Item& item : items) {
        // A search through what is kept so far, rather than a sort, is what keeps the order: b, a,
        // b gives b, a. The lists are a few words long, so its cost does not matter.
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) {
            kept.push_back(item);
        }
    }
    return kept;
}

// The methods named, each once; the names are checked already.
std::vector<Method> methodsNamed(const std::vector<std::string>& names) {
    std::vector<Method> methods;
    for (const std::string& name : withoutRepeats(names)) {
        methods.push_back(*methodNamed(name));
    }
    return methods;
}

// --width, --cap, --join and --dash, each where the workload takes it.
void refuseStrokesTheWorkloadTakesNot(const CLI::App& command, const SweepSettings& settings) {
    const WorkloadSpec& workload = workloadSpec(settings.workload);
    const bool asked = workload.stroke == StrokeKind::Asked;
    // Asks whether the option was on the command line, not what its value is, so that a default is
    // never refused and a default value written out is.
    const auto given = [&command](const char* option) {
        return command.get_option(option)->count() > 0;
    };
    // A width is taken in two ways: as the axis a workload's families run along, or as the stroke
    // asked of its lines. Only a workload with neither refuses it.
    if (given("--width") && !asked && workload.families != FamilyAxis::Width) {
        throw UsageError("--width is for --workload " +
                         listed(workloadsWhere([](const WorkloadSpec& spec) {
                                    return spec.families == FamilyAxis::Width ||
                                           spec.stroke == StrokeKind::Asked;
                                }),
                                " or ") +
                         " (see --help)");
    }
    for (const char* option : {"--cap", "--join", "--dash"}) {
        if (given(option) && !asked) {
            throw UsageError(std::string(option) + " is for --workload " +
                             listed(strokedWorkloads(), " or ") + " (see --help)");
        }
    }
    // The loop above has already refused --join where no stroke is asked; what is left are
    // workloads of separate lines, which have no place where segments meet.
    if (given("--join") && !workload.connected) {
        throw UsageError("--join is for the paths of --workload " +
                         listed(pathWorkloads(), " or ") + " (see --help)");
    }
    // One width above 1 is enough: with --width 1,3 a cap shapes the lines of 3. With --width 1
    // alone it would shape nothing, and is refused.
    const bool wide = std::ranges::any_of(settings.widths, [](int width) { return width > 1; });
    for (const char* option : {"--cap", "--join"}) {
        if (given(option) && !wide) {
            throw UsageError(std::string(option) +
                             " shapes wide lines: give --width above 1 (see --help)");
        }
    }
    // "4,2" passes and "4,2,1" does not, its last dash having no gap. No dashes at all is an even
    // number too, and passes.
    if (settings.stroke.dashes.size() % 2 != 0) {
        throw UsageError("--dash takes pixels on and off in pairs (see --help)");
    }
}

// Two lengths at the least, each once, shortest first. (A fit needs three; with two the sweep
// says why it gives none.)
std::vector<int> sweepLengths(std::vector<int> lengths) {
    // unique drops only neighbours that are equal, so the sort must come first: 50, 10, 50 becomes
    // 10, 50, 50 and then 10, 50. The count is taken after that, so "10,10" is one length and is
    // refused.
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    if (lengths.size() < 2) {
        throw UsageError("--lengths needs two different lengths or more (see --help)");
    }
    return lengths;
}

bool anyGiven(const Options& options) {
    return std::any_of(options.begin(), options.end(),
                       [](const CLI::Option* option) { return option->count() > 0; });
}

// CLI11 words some errors over several lines; the report says each on one.
std::string oneLine(std::string message) {
    // A break becomes a blank, and blanks left at the end are dropped, so that " (see --help)"
    // follows the last word directly.
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') {
        message.pop_back();
    }
    return message;
}

// The long options a command takes, as written: "--lengths".
std::vector<std::string> optionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // CLI11 keeps long names without their dashes, so they are put back to compare with what
        // was typed. Short names are not offered as guesses.
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    return names;
}

// Arguments no option or subcommand took, in the order given; for a mistyped option, the one
// the command takes that it most likely meant.
void refuseExtras(const CLI::App& app, const CLI::App& command) {
    // The true asks for the subcommands' leftovers as well as the main program's: each of them
    // lets extras through, so that they all end up here, in one message.
    const std::vector<std::string> extras = app.remaining(true);
    if (extras.empty()) {
        return;
    }
    std::string listing;
    for (const std::string& extra : extras) {
        listing += ' ' + extra;
    }
    // Only the first leftover that looks like an option gets a guess; those after a mistyped
    // option are often just its values.
    const auto option = std::ranges::find_if(
        extras, [](const std::string& extra) { return extra.starts_with("--"); });
    const std::string guess =
        option == extras.end()
            ? ""
            : didYouMean(option->substr(0, option->find('=')), optionNames(command));
    throw UsageError(std::string("The following argument") +
                     (extras.size() == 1 ? " was" : "s were") + " not expected:" + listing + guess +
                     " (see --help)");
}

// CLI11 takes whatever follows an option that wants a value as its value, an option too:
// "--plot --quiet" would write a picture named --quiet. A value that starts with "--" is only
// taken written onto its option ("--output=--odd-name"), or as a path ("./--odd-name").
void refuseOptionsAsValues(std::span<const std::string> arguments,
                           std::span<const CLI::App* const> commands) {
    // i + 1 < size stops before the last word, which has nothing after it to be taken for a value;
    // a missing value there is for CLI11 to report.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!arguments[i + 1].starts_with("--")) {
            continue;
        }
        // Nothing is parsed yet, so which command the word belongs to is not known: all of them
        // are asked.
        for (const CLI::App* command : commands) {
            const CLI::Option* option = command->get_option_no_throw(arguments[i]);
            // A flag expects no value, so an option after it is fine. A word that names no option
            // gives a null pointer and is passed over.
            if (option != nullptr && option->get_expected_min() > 0) {
                throw UsageError(arguments[i] + " needs a value, not the option " +
                                 arguments[i + 1] + " (for a value that starts with --, write " +
                                 arguments[i] + "=VALUE; see --help)");
            }
        }
    }
}

// CLI11 drops an empty item of a list ("--lengths 1,,2" measures 1 and 2): it is more likely a
// slip than meant, and refused.
void refuseEmptyListItems(std::span<const std::string> arguments,
                          std::span<const CLI::App* const> commands) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // Both ways of writing a value are read: "--lengths=1,,2" is split at its first equals
        // sign, and "--lengths 1,,2" takes the next word. Without an equals sign the name is the
        // whole word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const bool attached = equals != std::string::npos;
        if (!word.starts_with("--") || (!attached && i + 1 == arguments.size())) {
            continue;
        }
        const std::string value = attached ? word.substr(equals + 1) : arguments[i + 1];
        for (const CLI::App* command : commands) {
            const CLI::Option* option = command->get_option_no_throw(name);
            // An option without a delimiter takes no list, and its value is left alone: a comma in
            // a file's name is no separator.
            const char delimiter = option != nullptr ? option->get_delimiter() : '\0';
            const std::string doubled{delimiter, delimiter};
            // An item is empty in four ways: no value at all, a delimiter first (",1"), last
            // ("1,"), or two side by side ("1,,2").
            if (delimiter != '\0' &&
                (value.empty() || value.front() == delimiter || value.back() == delimiter ||
                 value.find(doubled) != std::string::npos)) {
                throw UsageError(name + ": an empty item in '" + value + "' (see --help)");
            }
        }
    }
}

}  // namespace

Command parseCommandLine(std::span<const std::string> arguments) {
    CLI::App app(kDescription, "zembrat-report");
    app.footer(std::string(kRatioNote) + kExitStatus);
    app.set_version_flag("--version", std::string("zembrat-report ") + kVersion);
    // None or one: without a subcommand the words are a run's.
    app.require_subcommand(0, 1);
    // CLI11 would refuse unknown words with a message of its own; letting them through leaves them
    // to refuseExtras, which can add a guess.
    app.allow_extras();

    // A run's options come before any subcommand, or after the word run.
    RunOptions run;
    RunWords runWords;
    // Only the main program's own options are kept. Those added to the word run below fill the
    // same structs but are not wanted for the check of misplaced options.
    const Options runOptions = addRunOptions(app, run, runWords);
    CLI::App* runCommand = app.add_subcommand("run", wrapped("measure and report (the default)"));
    runCommand->footer(std::string(kRatioNote) + kExitStatus);
    addRunOptions(*runCommand, run, runWords);

    // A subcommand, with the exit statuses under its help.
    const auto subcommand = [&app](const char* name, const char* description) {
        CLI::App* added = app.add_subcommand(name, description);
        added->footer(kExitStatus);
        return added;
    };
    CompareOptions compare;
    CLI::App* compareCommand = subcommand("compare", "compare two JSON reports, row by row");
    addCompareOptions(*compareCommand, compare);

    SweepOptions sweep;
    CLI::App* sweepCommand = subcommand("sweep", "the line lab: our lines beside 2D libraries'");
    MeterWords sweepMeterWords;
    addSweepOptions(*sweepCommand, sweep, sweepMeterWords);

    PlotOptions plot;
    CLI::App* plotCommand = subcommand("plot", "a saved sweep's chart, for the entries asked");
    addPlotOptions(*plotCommand, plot);

    HtmlOptions html;
    CLI::App* htmlCommand = subcommand("html", "saved documents on one page a browser draws");
    addHtmlOptions(*htmlCommand, html);

    HistoryOptions history;
    CLI::App* historyCommand = subcommand("history", "the runs kept: add, list, regressions, html");
    const std::vector<CLI::App*> historyCommands = addHistoryCommands(*historyCommand, history);

    std::vector<CLI::App*> commands{runCommand,  compareCommand, sweepCommand,
                                    plotCommand, htmlCommand,    historyCommand};
    // History's own commands go after history itself. Two loops below rely on that: the one for
    // help goes from the back and the one for the parsed command keeps the last match, so both
    // find "history add" before "history".
    commands.insert(commands.end(), historyCommands.begin(), historyCommands.end());
    for (CLI::App* command : commands) {
        command->allow_extras();
    }
    std::vector<const CLI::App*> every{&app};
    every.insert(every.end(), commands.begin(), commands.end());
    // These two read the words as typed, so they must come before parsing: afterwards an option
    // taken as a value, or a dropped empty item, can no longer be seen.
    refuseOptionsAsValues(arguments, every);
    refuseEmptyListItems(arguments, every);
    // CLI11 takes the arguments from the back of the list.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // The particular errors are caught first. They all derive from CLI::ParseError, so the general
    // handler placed higher would turn --help and --version into usage errors.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The innermost command parsed: "history add --help" is add's.
        for (auto command = commands.rbegin(); command != commands.rend(); ++command) {
            if ((*command)->parsed()) {
                const CLI::App* parent = (*command)->get_parent();
                // The text passed is what stands before the command's own name in its usage line,
                // so a command of history shows both words.
                return Information{(*command)->help(
                    parent == &app ? "zembrat-report" : "zembrat-report " + parent->get_name())};
            }
        }
        return Information{app.help()};
    } catch (const CLI::CallForVersion& version) {
        return Information{std::string(version.what()) + '\n'};
    } catch (const CLI::ArgumentMismatch& error) {
        // CLI11 says "--rounds: 1 required INT:INT in [1 - 10000] missing".
        const std::string message = error.what();
        // What stands before the first colon is the option's name, so the example above becomes
        // "--rounds needs a value (see --help)".
        throw UsageError(message.substr(0, message.find(':')) + " needs a value (see --help)");
    } catch (const CLI::ParseError& error) {
        throw UsageError(oneLine(error.what()) + " (see --help)");
    }
    const CLI::App* parsed = &app;
    for (const CLI::App* command : commands) {
        // The last one parsed wins, which for history is its inner command, the one whose options
        // a mistyped word should be compared with. With none parsed it stays the main program.
        parsed = command->parsed() ? command : parsed;
    }
    refuseExtras(app, *parsed);

    // run is not in this list: its options mean the same before the word and after it. For these
    // commands they would be read into a run that never happens, and lost without a word.
    for (const auto& [command, name] : {std::pair{sweepCommand, "sweep"},
                                        {compareCommand, "compare"},
                                        {plotCommand, "plot"},
                                        {htmlCommand, "html"}}) {
        if (command->parsed() && anyGiven(runOptions)) {
            throw UsageError(std::string("options go after the subcommand: give ") + name +
                             " its options after the word " + name + " (see " + name + " --help)");
        }
    }
    if (sweepCommand->parsed()) {
        if (sweep.list) {
            for (const char* measuring : {"--plot", "--pixels", "--rounds"}) {
                if (sweepCommand->get_option(measuring)->count() > 0) {
                    throw UsageError(std::string("--list lists the primitives and stops: it "
                                                 "takes no ") +
                                     measuring + " (see --help)");
                }
            }
        }
        if (sweep.geometryPath) {
            // The lengths of given lines are their own, so an option that makes or picks lines
            // would contradict the file.
            for (const char* made : {"--workload", "--lengths", "--at"}) {
                if (sweepCommand->get_option(made)->count() > 0) {
                    throw UsageError(std::string("--geometry gives the lines, at their own "
                                                 "lengths: it takes no ") +
                                     made + " (see --help)");
                }
            }
            sweep.sweep.workload = Workload::Geometry;
        } else {
            // --lengths 20,50 with --at 10,50 gives 20, 50, 10, 50, which sweepLengths turns into
            // 10, 20, 50. With --at alone, its lengths are added to the default ones.
            if (sweepCommand->get_option("--at")->count() > 0) {
                sweep.sweep.lengths.insert(sweep.sweep.lengths.end(), sweep.sweep.rankAt.begin(),
                                           sweep.sweep.rankAt.end());
            }
            sweep.sweep.lengths = sweepLengths(sweep.sweep.lengths);
        }
        // This comes after the workload is settled, because --geometry changes whose row the
        // stroke options are judged by.
        refuseStrokesTheWorkloadTakesNot(*sweepCommand, sweep.sweep);
        // Widths are put in rising order, while the primitives below keep the order they were
        // named in.
        std::ranges::sort(sweep.sweep.widths);
        sweep.sweep.widths = withoutRepeats(sweep.sweep.widths);
        sweep.sweep.primitives = withoutRepeats(sweep.sweep.primitives);
        sweep.common.meter = meterOf(sweepMeterWords);
        const SweepRounds byDefault = workloadSpec(sweep.sweep.workload).rounds;
        // Whether --rounds was given is asked of the option, not of the value: a number typed in
        // may equal the default and must still win over the workload's own.
        if (sweepCommand->get_option("--rounds")->count() == 0) {
            sweep.sweep.rounds = byDefault.rounds;
        }
        // The meter must be settled before this, since it decides whether more than one process is
        // allowed.
        sweep.sweep.processes =
            processesOf(sweepMeterWords, sweep.common.meter, byDefault.processes);
        if (sweep.sweep.timeLimitS && !sweep.common.meter.varies()) {
            throw UsageError("--time-limit times rounds; counts take one (see --help)");
        }
        return sweep;
    }
    if (plotCommand->parsed()) {
        plot.primitives = withoutRepeats(plot.primitives);
        return plot;
    }
    if (htmlCommand->parsed()) {
        // The first read of "-" would take all there is and leave the second nothing.
        if (std::ranges::count(html.documents, "-") > 1) {
            throw UsageError("standard input can be read only once");
        }
        return html;
    }
    if (historyCommand->parsed()) {
        // In the order addHistoryCommands returns its commands. One of them is always parsed, as
        // history requires it, so the action is set in the loop.
        constexpr std::array kActions{HistoryAction::Add, HistoryAction::List,
                                      HistoryAction::Regressions, HistoryAction::Html};
        for (std::size_t i = 0; i < historyCommands.size(); ++i) {
            history.action = historyCommands[i]->parsed() ? kActions[i] : history.action;
        }
        return history;
    }
    if (compareCommand->parsed()) {
        if (compare.oldPath == "-" && compare.newPath == "-") {
            throw UsageError("only one of OLD and NEW can be read from standard input");
        }
        return compare;
    }
    // Reached where no other command was parsed: either the word run was given or no subcommand at
    // all.
    run.common.meter = meterOf(runWords.meter);
    run.measure.processes =
        processesOf(runWords.meter, run.common.meter, MeasureSettings{}.processes);
    // Rounds are added until an interval is narrow enough, and counts do not vary, so a target for
    // them is refused.
    if (!run.common.meter.varies() && run.measure.precisionPct) {
        throw UsageError("--precision times runs; counts need none (see --help)");
    }
    // The search cannot miss: --mode was checked against these same names, and its default is one
    // of them.
    run.measure.modes = std::ranges::find(kModeChoices, runWords.mode, &ModeChoice::name)->modes;
    if (!runWords.methods.empty()) {
        run.measure.methods = methodsNamed(runWords.methods);
    }
    return run;
}

// The words must pass parseCommandLine again, so each option is written only where its rules allow
// it. Primitives, rounds, processes and outputs are not among them; the words start at the
// subcommand, without the program's path.
std::vector<std::string> countingArguments(const SweepOptions& options) {
    const SweepSettings& settings = options.sweep;
    // 1, 2 and 5 become "1,2,5", the form the list options read. A comma goes in only once there
    // is text, so no item is empty, which would be refused.
    const auto joined = [](const std::vector<int>& numbers) {
        std::string text;
        for (const int number : numbers) {
            text += (text.empty() ? "" : ",") + std::to_string(number);
        }
        return text;
    };
    std::vector<std::string> words{"sweep",     "--quiet",
                                   "--counter", counterName(options.common.meter.counter()),
                                   "--seed",    std::to_string(settings.seed)};
    // One or the other, never both: --geometry refuses --workload and --lengths. The lengths
    // already hold those of --at, which therefore need not be repeated.
    if (options.geometryPath) {
        words.insert(words.end(), {"--geometry", *options.geometryPath});
    } else {
        words.insert(words.end(), {"--workload", workloadName(settings.workload), "--lengths",
                                   joined(settings.lengths)});
    }
    if (!settings.widths.empty()) {
        words.insert(words.end(), {"--width", joined(settings.widths)});
    }
    // Butt is left out rather than written: --cap is refused without a width above 1, so naming
    // the default would make the command of a thin line fail.
    if (settings.stroke.cap != Cap::Butt) {
        words.insert(words.end(), {"--cap", capName(settings.stroke.cap)});
    }
    // Left out where none was asked, so that each library keeps its own join in the new process as
    // well.
    if (settings.stroke.join) {
        words.insert(words.end(), {"--join", joinName(*settings.stroke.join)});
    }
    if (!settings.stroke.dashes.empty()) {
        words.insert(words.end(), {"--dash", joined(settings.stroke.dashes)});
    }
    if (settings.pitch.asked) {
        words.insert(words.end(), {"--pitch", std::to_string(*settings.pitch.asked)});
    }
    // One option for each plugin, since --plugin has no delimiter to join several paths with.
    for (const std::string& plugin : options.plugins) {
        words.insert(words.end(), {"--plugin", plugin});
    }
    return words;
}

}  // namespace zembrat
