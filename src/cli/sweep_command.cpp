#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "cli/commands.h"
#include "cli/counting.h"
#include "cli/input_file.h"
#include "cli/nearest_name.h"
#include "cli/session.h"
#include "cli/x_server.h"
#include "lab/geometry.h"
#include "lab/plugin_check.h"
#include "lab/sweep_output.h"
#include "measure/printable.h"
#include "primitives/plugin_line.h"
#include "primitives/registry.h"
#ifdef ZEMBRAT_HAVE_PLPLOT
#include "lab/sweep_pictures.h"
#endif

namespace zembrat {

namespace {

// What the sweep's planning refuses, and a plugin that cannot be taken, are the command
// line's fault.
template <typename Work>
auto asUsage(Work work) {
    try {
        return work();
    } catch (const NothingToSweep& error) {
        throw UsageError(error.what());
    } catch (const PluginError& error) {
        throw UsageError(error.what());
    }
}

// Which process this is: the command, whose standard output carries its results and which
// tries each plugin apart before it runs one; or one of its measuring processes, whose
// standard output is free and whose plugins the command tried.
enum class Role { Command, MeasuringProcess };

StandardOutput standardOutputOf(Role role) {
    return role == Role::Command ? StandardOutput::Results : StandardOutput::Free;
}

// The libraries' modules a sweep of these names needs, where it does not take every entry:
// none for our own entries. The command holds a plugin's name to every entry's, so it loads
// them all; its measuring processes, whose plugins it tried, load what they measure alone.
std::optional<std::vector<std::string>> modulesNeeded(const std::vector<std::string>& names,
                                                      const std::vector<std::string>& plugins,
                                                      Role role) {
    if (names.empty() || (!plugins.empty() && role == Role::Command)) {
        return std::nullopt;
    }
    std::vector<std::string> modules;
    for (const std::string& name : names) {
        if (const std::optional<std::string> module = moduleOf(name)) {
            modules.push_back(*module);
        }
    }
    return modules;
}

// Every entry the sweep may take, then the plugins, each under a name no other entry has.
AvailablePrimitives availableWith(const std::vector<std::string>& names,
                                  const std::vector<std::string>& plugins, Role role) {
    const std::optional<std::vector<std::string>> modules = modulesNeeded(names, plugins, role);
    AvailablePrimitives available = modules ? availablePrimitives(programModuleFolder(), *modules)
                                            : availablePrimitives(programModuleFolder());
    std::vector<PrimitiveEntry>& entries = available.entries;
    for (const std::string& path : plugins) {
        if (role == Role::Command) {
            tryLoadingApart(path);
        }
        PrimitiveEntry plugin =
            asUsage([&path, role] { return loadPlugin(path, standardOutputOf(role)); });
        const std::string& name = plugin.info.name;
        if (const auto same = std::ranges::find(
                entries, name, [](const PrimitiveEntry& e) { return e.info.name; });
            same != entries.end()) {
            throw UsageError("--plugin '" + path + "': its name " + name + " is taken by " +
                             (same->info.pluginPath.empty() ? "an entry of this build"
                                                            : "'" + same->info.pluginPath + "'"));
        }
        entries.push_back(std::move(plugin));
    }
    return available;
}

// The modules that could not be taken, for a message: "osmesa, x11"; empty where all were.
std::string modulesNotTaken(const std::vector<ModuleStatus>& modules) {
    std::string names;
    for (const ModuleStatus& module : modules) {
        if (module.failure) {
            names += (names.empty() ? "" : ", ") + module.name;
        }
    }
    return names;
}

// What --primitives is told of a name no entry has: every module's names, to say which there
// are, and the plugins' already taken.
std::string noSuchPrimitive(const std::string& name, const AvailablePrimitives& available) {
    AvailablePrimitives every = availablePrimitives(programModuleFolder());
    std::ranges::copy_if(
        available.entries, std::back_inserter(every.entries),
        [](const PrimitiveEntry& e) { return e.info.kind == PrimitiveKind::Plugin; });
    std::string there;
    std::vector<std::string> entryNames;
    for (const PrimitiveEntry& e : every.entries) {
        there += (there.empty() ? "" : ",") + e.info.name;
        entryNames.push_back(e.info.name);
    }
    const std::string missing = modulesNotTaken(every.modules);
    return "--primitives: there is no " + name + didYouMean(name, entryNames) + " (there are " +
           there + ")" +
           (missing.empty() ? ""
                            : "; not loaded: the modules " + missing + ", which --list says why");
}

// The primitives asked for, in the order asked, and every plugin given whether named or not;
// all there are when none are named.
AvailablePrimitives chosenPrimitives(const std::vector<std::string>& names,
                                     const std::vector<std::string>& plugins, Role role) {
    AvailablePrimitives available = availableWith(names, plugins, role);
    if (names.empty()) {
        return available;
    }
    std::vector<PrimitiveEntry> chosen;
    for (const std::string& name : names) {
        const auto entry = std::ranges::find(available.entries, name,
                                             [](const PrimitiveEntry& e) { return e.info.name; });
        if (entry == available.entries.end()) {
            throw UsageError(noSuchPrimitive(name, available));
        }
        chosen.push_back(*entry);
    }
    for (const PrimitiveEntry& entry : available.entries) {
        if (entry.info.kind == PrimitiveKind::Plugin &&
            std::ranges::find(names, entry.info.name) == names.end()) {
            chosen.push_back(entry);
        }
    }
    available.entries = std::move(chosen);
    return available;
}

// A module that could not be taken leaves its entries out of a sweep of every entry, said.
void warnOfModulesNotTaken(const std::vector<ModuleStatus>& modules, const Chatter& chatter,
                           std::ostream& err) {
    for (const ModuleStatus& module : modules) {
        if (module.failure && chatter.warnings) {
            err << "zembrat-report: warning: the " << module.name
                << " entries are left out: " << printable(*module.failure) << '\n';
        }
    }
}

// The batches measured here, or in measuring processes one after another and pooled. A
// plugin's code is timed in a measuring process even where one is asked for, never in this
// one: whatever way it ends its process before the samples are handed back is seen and named.
// Counted, each primitive is counted under callgrind in a process of its own.
MeasureStep measuringStep(const SweepOptions& options, const SweepSettings& settings,
                          std::span<const std::string> arguments, const Progress& progress,
                          const std::vector<PrimitiveEntry>& primitives) {
    const Meter& meter = options.common.meter;
    const bool aPlugin = std::ranges::any_of(
        primitives, [](const PrimitiveEntry& e) { return e.info.kind == PrimitiveKind::Plugin; });
    return [&options, &settings, &meter, arguments, progress, aPlugin, &primitives](
               const SweepPlan& plan, std::span<LinePrimitive* const> lines) {
        ProcessPlan processes{static_cast<std::size_t>(settings.processes), aPlugin};
        std::optional<CountedApart> apart;
        if (meter.measuresEachEntryApart()) {
            apart = CountedApart{meter.counter(), {}, {}, progress};
            const std::vector<std::string> counting = countingArguments(options);
            for (const PrimitiveShare& share : sharesByPrimitive(plan)) {
                const std::string& name = primitives[share.primitive].info.name;
                processes.shares.push_back(share.tasks);
                apart->arguments.push_back(counting);
                apart->arguments.back().insert(apart->arguments.back().end(),
                                               {"--primitives", name});
                apart->entries.push_back(name);
            }
        }
        std::vector<std::string> environment;
        if (settings.deadline) {
            environment.push_back(deadlineVariable(*settings.deadline));
        }
        return measuredAcross(
            processes, taskCount(plan),
            [&] {
                pinForMeasuring(options.common.cpu);
                return measureSweep(plan, lines, settings, meter, progress, 0);
            },
            measuringProcesses(arguments, std::move(apart), std::move(environment)));
    };
}

void refuseWithoutPictures([[maybe_unused]] const std::optional<std::string>& path,
                           [[maybe_unused]] const std::string& option) {
#ifndef ZEMBRAT_HAVE_PLPLOT
    if (path) {
        throw UsageError(option + " needs PLplot, which this build was made without");
    }
#endif
}

#ifdef ZEMBRAT_HAVE_PLPLOT
// The picture, drawn and written, or a failure that names the file it was for.
void commitPicture(OutputFile* file, const std::function<std::string()>& draw) {
    if (file == nullptr) {
        return;
    }
    std::string png;
    try {
        png = draw();
    } catch (const PictureError& error) {
        throw WriteError(file->option() + " '" + file->path() + "': " + error.what());
    }
    file->commit(png);
}
#endif

// The settings with the lines of --geometry, where it is given, measured at their mean length.
// A file that cannot be read, or holds no polylines, is the command line's fault.
SweepSettings withGeometry(SweepSettings settings, const std::optional<std::string>& path) {
    if (!path) {
        return settings;
    }
    const std::string name = "--geometry " + inputName(*path);
    const std::string text =
        readFile(*path, kMostGeometryBytes,
                 "more than " + std::to_string(kMostGeometryBytes >> 20) + " MiB of lines");
    try {
        settings.given = parseGeometry(text);
    } catch (const GeometryError& error) {
        throw UsageError(name + ": " + printable(error.what()));
    }
    settings.givenFrom = *path;
    settings.lengths = {meanLength(settings.given)};
    return settings;
}

// Lines given outside the raster are for entries that clip, every one of them.
void refuseLinesOutsideFor(const SweepSettings& settings,
                           const std::vector<PrimitiveEntry>& primitives) {
    const std::optional<std::string> outside = pointOutsideRaster(settings.given);
    const auto clipsNot = std::ranges::find_if(
        primitives, [](const PrimitiveEntry& e) { return !e.info.capabilities.clips; });
    if (outside && clipsNot != primitives.end()) {
        throw UsageError("--geometry " + inputName(settings.givenFrom) + ": the point " + *outside +
                         " lies outside the " + std::to_string(LinePrimitive::kWidth) + " by " +
                         std::to_string(LinePrimitive::kHeight) + " raster, and " +
                         clipsNot->info.name + " draws inside it only");
    }
}

// Each plugin's drawing tried in a process of its own before any runs in this one: a crash
// there is the plugin's failure, said in one line, before anything is written.
void tryPlugins(const std::vector<PrimitiveEntry>& primitives, const RowPitch& pitch) {
    for (const PrimitiveEntry& entry : primitives) {
        if (entry.info.kind != PrimitiveKind::Plugin) {
            continue;
        }
        try {
            tryApart(entry, pitch);
        } catch (const PluginFault& fault) {
            throw RunError(std::string("plugin ") + fault.what());
        }
    }
}

}  // namespace

int sweepAsProcess(const SweepOptions& options, ProcessPlace place, std::ostream& err,
                   bool showProgress) {
    const Meter& meter = options.common.meter;
    // Counting apart, its entry alone is loaded, made and counted: the others' libraries and
    // data would move where its own lie, and with them its counts.
    const bool apart = meter.measuresEachEntryApart();
    if (apart) {
        requireBeingCounted();
    }
    pinForMeasuring(options.common.cpu);
    const std::vector<std::string>& names = options.sweep.primitives;
    std::vector<PrimitiveEntry> primitives =
        chosenPrimitives(names, options.plugins, Role::MeasuringProcess).entries;
    if (apart) {  // the plugins' entries come with any
        if (names.size() != 1) {
            throw UsageError("a measuring process that counts apart counts one entry");
        }
        std::erase_if(primitives,
                      [&names](const PrimitiveEntry& e) { return e.info.name != names[0]; });
    }
    // The display the first process provided, or none the same way: the same plan.
    const XDisplayForSweep xDisplay = provideXDisplay(primitives, meter, options.common.cpu);
    SweepSettings settings = withGeometry(options.sweep, options.geometryPath);
    settings.deadline = measuringDeadline();
    const SweepPlan plan = asUsage([&] { return planSweep(settings, infosOf(primitives)); });
    const MadePrimitives made = makePrimitives(primitives, plan, settings.pitch);
    return measureAsProcess(place, showProgress && options.common.chatter.progress, err,
                            [&](const Progress& progress) {
                                // Apart, in the order it would take alone: where it stands among
                                // the others must not move its counts.
                                return measureSweep(plan, made.lines, settings, meter, progress,
                                                    apart ? 0 : place.index);
                            });
}

int sweepCommand(const SweepOptions& options, std::span<const std::string> arguments,
                 std::ostream& out, std::ostream& err, bool showProgress) {
    const auto started = std::chrono::steady_clock::now();
    const MeasuringOptions& common = options.common;
    AvailablePrimitives chosen =
        chosenPrimitives(options.sweep.primitives, options.plugins, Role::Command);
    warnOfModulesNotTaken(chosen.modules, common.chatter, err);
    std::vector<PrimitiveEntry>& primitives = chosen.entries;
    if (options.list) {
        Outputs outputs(common.format, common.outputPath, common.exports);
        outputs.deliver(primitiveListDocument(chosen),
                        tableWidth(options.common.wide, options.common.outputPath), out);
        return 0;
    }
    refuseWithoutPictures(options.plotPath, "--plot");
    refuseWithoutPictures(options.pixelsPath, "--pixels");
    SweepSettings settings = withGeometry(options.sweep, options.geometryPath);
    if (settings.timeLimitS) {
        settings.deadline = started + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::duration<double>(*settings.timeLimitS));
    }
    refuseLinesOutsideFor(settings, primitives);
    // Kept until the pictures are drawn, which draw on it too.
    const XDisplayForSweep xDisplay = provideXDisplay(primitives, common.meter, common.cpu);
    tryPlugins(primitives, options.sweep.pitch);
    Outputs outputs(common.format, common.outputPath, common.exports);
    [[maybe_unused]] OutputFile* plot = outputs.add(options.plotPath, "--plot");
    [[maybe_unused]] OutputFile* pixels = outputs.add(options.pixelsPath, "--pixels");
    const Context context = settleMachine(common, err);

    // The names as run, each once: those asked for, or every one this build has.
    settings.primitives.clear();
    for (const PrimitiveEntry& primitive : primitives) {
        settings.primitives.push_back(primitive.info.name);
    }
    ProgressDisplay display(showProgress && common.chatter.progress, err);
    SweepOutcome outcome = asUsage([&] {
        return sweep(settings, common.meter, primitives,
                     measuringStep(options, settings, arguments, display.progress(), primitives));
    });
    display.done();
    const double tookS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // (In whole seconds, as it says them: the last round may end a little past the limit.)
    if (settings.timeLimitS && static_cast<double>(std::lround(tookS)) > *settings.timeLimitS &&
        common.chatter.warnings) {
        err << "zembrat-report: warning: the sweep took " << std::lround(tookS)
            << " s, past --time-limit " << *settings.timeLimitS
            << ": the rounds its intervals need, and its accuracy checks, took longer\n";
    }
    outcome.leftOut.insert(outcome.leftOut.begin(), xDisplay.leftOut.begin(),
                           xDisplay.leftOut.end());
    for (const std::optional<std::string>& warning :
         {driftWarning(outcome.reference), preemptionWarning(outcome.batches),
          floorFinding(outcome)}) {
        if (warning && common.chatter.warnings) {
            err << "zembrat-report: warning: " << *warning << '\n';
        }
    }
    const SweepReport report{context, settings, common.meter, std::move(outcome)};
    writeEach({[&] {
                   outputs.deliver(sweepDocument(report),
                                   tableWidth(options.common.wide, options.common.outputPath), out);
               },
               [&] {
#ifdef ZEMBRAT_HAVE_PLPLOT
                   commitPicture(plot, [&] {
                       return chartPng(report.outcome, common.meter, report.settings.workload);
                   });
#endif
               },
               [&] {
#ifdef ZEMBRAT_HAVE_PLPLOT
                   commitPicture(pixels, [&] { return pixelPicturePng(primitives); });
#endif
               }});
    return 0;
}

}  // namespace zembrat
