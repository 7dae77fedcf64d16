#include "cli/options.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>
#include <vector>

#include "primitives/line_primitive.h"
#include "version.h"

namespace zembrat {

namespace {

constexpr int kMaxZoom = 32;

// What --mode takes, and the modes (short lines?) each name stands for.
struct ModeChoice {
    std::string name;
    std::vector<bool> modes;
};
const std::vector<ModeChoice> kModeChoices{
    {modeName(false), {false}}, {modeName(true), {true}}, {"both", {false, true}}};

constexpr const char* kDescription =
    "Measures Zembrat's line methods as the window runs them (traditional, real, digital; long\n"
    "and short segments) on a 513 by 233 surface, every run timed with a monotonic clock, and\n"
    "reports the median with its 95% confidence interval and more for each; or compares two\n"
    "saved JSON reports.\n";

constexpr const char* kRatioNote =
    "\nThe ratio of a result is the traditional median over its own in the same mode, so the\n"
    "traditional method is measured in every mode asked for, even when --method leaves it out\n"
    "(it is then not reported).\n";

constexpr const char* kExitStatus =
    "\nExit status: 0 done; 1 a run failed, a result or file could not be written, or compare\n"
    "--fail-above found a slowdown; 2 a usage error or an unreadable report (nothing is run).\n";

std::vector<std::string> formatNames() {
    std::vector<std::string> names;
    for (const FormatName& entry : kFormatNames) {
        names.emplace_back(entry.name);
    }
    return names;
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
        text += i == 0 ? "" : i + 1 == names.size() ? lastJoin : ", ";
        text += names[i];
    }
    return text;
}

// Options added, kept to tell whether any of the run's was given to a subcommand.
using Options = std::vector<CLI::Option*>;

constexpr double kUnlimited = std::numeric_limits<double>::max();

// A number above zero (or from zero) up to the limit, said plainly when it is not.
CLI::Validator numberUpTo(double limit, bool zeroAllowed = false) {
    return CLI::Validator(
        [limit, zeroAllowed](std::string& text) -> std::string {
            double value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            const bool number = error == std::errc() && end == text.data() + text.size();
            if (number && (value > 0 || (zeroAllowed && value == 0)) && value <= limit) {
                return {};
            }
            std::ostringstream message;
            message << "takes a number " << (zeroAllowed ? "from" : "above") << " 0";
            if (limit < kUnlimited) {
                message << " and at most " << limit;
            }
            return message.str() + ", not '" + text + "'";
        },
        "");
}

CLI::Option* formatOption(CLI::App& app, Format& format) {
    return app
        .add_option_function<std::string>(
            "--format", [&format](const std::string& name) { format = *formatNamed(name); },
            listed(formatNames(), " or ") + " (default table)")
        ->check(CLI::IsMember(formatNames()))
        ->option_text("FORMAT");
}

// Options the run and the sweep share, each added to the list of those given.
class OptionAdder {
public:
    explicit OptionAdder(CLI::App& app) : app_(app) {}

    CLI::Option* add(CLI::Option* option) {
        added_.push_back(option);
        return option;
    }

    void rounds(int& rounds, int& warmup) {
        add(app_.add_option("--rounds", rounds, "measured rounds (1 to 10000, default 5)")
                ->check(CLI::Range(1, kMaxRounds))
                ->option_text("N"));
        add(app_.add_option("--warmup", warmup,
                            "unrecorded rounds before them (0 to 100, default 1)")
                ->check(CLI::Range(0, 100))
                ->option_text("N"));
    }

    void cpu(std::optional<int>& cpu) {
        add(app_.add_option("--cpu", cpu, "pin the process to this CPU for the runs")
                ->check(CLI::Range(0, CPU_SETSIZE - 1))
                ->option_text("N"));
    }

    void output(Format& format, std::optional<std::string>& path) {
        add(formatOption(app_, format));
        add(app_.add_option("--output", path, "write the results to FILE, not stdout")
                ->option_text("FILE"));
    }

    CLI::App& app() { return app_; }
    const Options& added() const { return added_; }

private:
    CLI::App& app_;
    Options added_;
};

Options addRunOptions(CLI::App& app, RunOptions& run, std::vector<std::string>& methods,
                      std::string& mode) {
    MeasureSettings& measure = run.measure;
    OptionAdder options(app);
    options.rounds(measure.rounds, measure.warmup);
    options.add(app.add_option("--method", methods,
                               "comma-separated: " + listed(methodNames()) + " (default all)")
                    ->delimiter(',')
                    ->check(CLI::IsMember(methodNames()))
                    ->option_text("LIST"));
    options.add(app.add_option("--mode", mode, listed(modeNames(), " or ") + " (default both)")
                    ->check(CLI::IsMember(modeNames()))
                    ->option_text("MODE"));
    CLI::Option* precision =
        options.add(app.add_option("--precision", measure.precisionPct,
                                   "add rounds until every median's 95% interval is within +-PCT%")
                        ->check(numberUpTo(100))
                        ->option_text("PCT"));
    options.add(app.add_option("--time-limit", measure.timeLimitS,
                               "with --precision: add no round after this many seconds "
                               "(default 30)")
                    ->check(numberUpTo(kUnlimited))
                    ->needs(precision)
                    ->option_text("SECONDS"));
    options.cpu(run.cpu);
    options.output(run.format, run.outputPath);
    CLI::Option* png =
        options.add(app.add_option("--png", run.pngPath, "save the surface after the runs as a PNG")
                        ->option_text("FILE"));
    options.add(
        app.add_option("--zoom", run.zoom, "enlarge each PNG pixel to N by N (1 to 32, default 1)")
            ->check(CLI::Range(1, kMaxZoom))
            ->needs(png)
            ->option_text("N"));
    return options.added();
}

void addSweepOptions(CLI::App& app, SweepOptions& sweep) {
    OptionAdder options(app);
    options.add(app.add_option("--lengths", sweep.sweep.lengths,
                               "comma-separated segment lengths, 1 to 1000 "
                               "(default 1,2,5,10,20,50,100,200,400,800)")
                    ->delimiter(',')
                    ->check(CLI::Range(1, kMaxSweepLength))
                    ->option_text("LIST"));
    options.add(app.add_option("--primitives", sweep.sweep.primitives,
                               "comma-separated, from: " + listed(allPrimitiveNames()) +
                                   " (default all this build has)")
                    ->delimiter(',')
                    ->check(CLI::IsMember(allPrimitiveNames()))
                    ->option_text("LIST"));
    options.rounds(sweep.sweep.rounds, sweep.sweep.warmup);
    options.cpu(sweep.cpu);
    options.output(sweep.format, sweep.outputPath);
    app.add_option("--plot", sweep.plotPath, "chart ns per line against length as a PNG")
        ->option_text("FILE.png");
    app.add_option("--pixels", sweep.pixelsPath,
                   "picture each primitive's pixels of a short segment as a PNG")
        ->option_text("FILE.png");
    app.add_flag("--list", sweep.list, "list the primitives this build has, and stop");
}

// Each method once, in the order first named; the names are checked already.
std::vector<Method> methodsNamed(const std::vector<std::string>& names) {
    std::vector<Method> methods;
    for (const std::string& name : names) {
        const Method method = *methodNamed(name);
        if (std::find(methods.begin(), methods.end(), method) == methods.end()) {
            methods.push_back(method);
        }
    }
    return methods;
}

// Two lengths at the least, each once, shortest first: the fit needs two.
std::vector<int> sweepLengths(std::vector<int> lengths) {
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    if (lengths.size() < 2) {
        throw UsageError("--lengths needs two different lengths or more for the fit (see --help)");
    }
    return lengths;
}

bool anyGiven(const Options& options) {
    return std::any_of(options.begin(), options.end(),
                       [](const CLI::Option* option) { return option->count() > 0; });
}

// CLI11 words some errors over several lines; the report says each on one.
std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') {
        message.pop_back();
    }
    return message;
}

}  // namespace

Command parseCommandLine(std::span<const std::string> arguments) {
    CLI::App app(kDescription, "zembrat-report");
    app.footer(std::string(kRatioNote) + kExitStatus);
    app.set_version_flag("--version", std::string("zembrat-report ") + kVersion);
    app.require_subcommand(0, 1);

    RunOptions run;
    std::vector<std::string> methods;
    std::string mode = "both";
    const Options runOptions = addRunOptions(app, run, methods, mode);
    CLI::App* runCommand = app.add_subcommand("run", "measure and report (the default)");
    runCommand->fallthrough();

    CompareOptions compare;
    CLI::App* compareCommand = app.add_subcommand(
        "compare", "compare two JSON reports, method by method and mode by mode");
    compareCommand->footer(kExitStatus);
    compareCommand->add_option("OLD", compare.oldPath, "the report to compare against")->required();
    compareCommand->add_option("NEW", compare.newPath, "the report to judge")->required();
    formatOption(*compareCommand, compare.format);
    compareCommand
        ->add_option("--fail-above", compare.failAbovePct,
                     "exit 1 when a result is slower by more than PCT%")
        ->check(numberUpTo(kUnlimited, true))
        ->option_text("PCT");

    SweepOptions sweep;
    CLI::App* sweepCommand = app.add_subcommand(
        "sweep", "the line lab: cost per line and per pixel of our methods and of 2D libraries");
    sweepCommand->footer(kExitStatus);
    addSweepOptions(*sweepCommand, sweep);

    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* asked = sweepCommand->parsed()     ? sweepCommand
                                : compareCommand->parsed() ? compareCommand
                                                           : &app;
        return Information{asked == &app ? app.help() : asked->help("zembrat-report")};
    } catch (const CLI::CallForVersion& version) {
        return Information{std::string(version.what()) + '\n'};
    } catch (const CLI::ArgumentMismatch& error) {
        // CLI11 says "--rounds: 1 required INT:INT in [1 - 10000] missing".
        const std::string message = error.what();
        throw UsageError(message.substr(0, message.find(':')) + " needs a value (see --help)");
    } catch (const CLI::ParseError& error) {
        throw UsageError(oneLine(error.what()) + " (see --help)");
    }

    if (sweepCommand->parsed()) {
        if (anyGiven(runOptions)) {
            throw UsageError("give sweep its options after the word sweep (see sweep --help)");
        }
        sweep.sweep.lengths = sweepLengths(sweep.sweep.lengths);
        return sweep;
    }
    if (compareCommand->parsed()) {
        if (anyGiven(runOptions)) {
            throw UsageError("compare takes only --format and --fail-above (see --help)");
        }
        return compare;
    }
    run.measure.modes = std::ranges::find(kModeChoices, mode, &ModeChoice::name)->modes;
    if (!methods.empty()) {
        run.measure.methods = methodsNamed(methods);
    }
    return run;
}

}  // namespace zembrat
