// Sets out the documents written into this page: each one's tables, and a sweep's charts drawn
// by uPlot. Every text from a document goes into the page as text, never as markup.
'use strict';

(function() {
const page = document.getElementById('page');
// What the page drew, for whoever drives it (a test, a curious reader at the console).
const drawn = {
    documents: [],
    charts: []
};
window.zembratPage = drawn;

function element(tag, attributes, ...children) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
        made.setAttribute(name, value);
    }
    for (const child of children) {
        if (child !== null && child !== undefined) {
            made.append(child instanceof Node ? child : String(child));
        }
    }
    return made;
}

// Three significant digits, as the report's tables show figures.
function figure(value) {
    if (value === null || value === undefined) {
        return '–';
    }
    if (typeof value !== 'number') {
        return String(value);
    }
    if (Number.isInteger(value)) {
        return String(value);
    }
    const digits = Math.max(0, 2 - Math.floor(Math.log10(Math.abs(value) || 1)));
    return value.toFixed(Math.min(digits, 6));
}

function interval(pair) {
    return Array.isArray(pair) && pair.length === 2 ? figure(pair[0]) + '–' + figure(pair[1]) : '–';
}

function table(headers, rows, attributes, caption) {
    const head = element('tr', {}, ...headers.map((h) => element('th', {scope: 'col'}, h)));
    const body = rows.map((cells) => element('tr', {}, ...cells.map((c) => element('td', {}, c))));
    const made = element(
        'table', attributes, caption && element('caption', {}, caption), element('thead', {}, head),
        element('tbody', {}, ...body));
    return element('div', {class: 'scroll'}, made);
}

// Any array of objects as a table of its keys: the documents the page has no view of its own for.
function plainTable(rows) {
    if (!Array.isArray(rows) || rows.length === 0) {
        return element('p', {}, 'None.');
    }
    const keys = Object.keys(rows[0]);
    return table(keys, rows.map((row) => keys.map((k) => shown(row[k]))));
}

function shown(value) {
    if (Array.isArray(value)) {
        return value.map(shown).join(', ');
    }
    if (value !== null && typeof value === 'object') {
        return Object.entries(value)
            .map(([k, v]) => k.replaceAll('_', ' ') + ' ' + shown(v))
            .join(' ');
    }
    return typeof value === 'boolean' ? (value ? 'yes' : 'no') : figure(value);
}

function keyValues(object) {
    const rows = Object.entries(object || {}).map(([k, v]) => [k.replaceAll('_', ' '), shown(v)]);
    return table(['', ''], rows, {class: 'key-values'});
}

// The figures' unit, from the key a sweep's ranking gives it: "ns", "ref" or "instructions".
function unitOf(sweep) {
    for (const group of sweep.ranking || []) {
        for (const entry of group.entries || []) {
            const key = Object.keys(entry).find((k) => k.endsWith('_per_line'));
            if (key) {
                return key.slice(0, -'_per_line'.length);
            }
        }
    }
    return 'ns';
}

const unitWords = {
    ns: 'ns a line',
    ref: 'speed references a line',
    instructions: 'instructions a line'
};

// One colour for each entry's name across every chart of the page, evenly spread in hue.
const colours = new Map();
function colourOf(name) {
    if (!colours.has(name)) {
        const n = colours.size;
        const hue = (n * 137.508) % 360;
        const lightness = [42, 30, 55][Math.floor(n / 12) % 3];
        colours.set(name, `hsl(${hue.toFixed(0)}, 70%, ${lightness}%)`);
    }
    return colours.get(name);
}

function contextLine(context, name) {
    const parts = [
        name, context.label, context.date, context.cpu,
        context.version && 'zembrat ' + context.version
    ];
    return element('p', {class: 'context'}, parts.filter(Boolean).join(' · '));
}

function rankingSection(sweep, unit) {
    const groups = (sweep.ranking || []).map((group) => {
        const where = [group.family, group.length + ' px'].filter(Boolean).join(', ');
        const rows =
            (group.entries || [])
                .map(
                    (entry, place) =>
                        [String(place + 1),
                         entry.primitive,
                         figure(entry[unit + '_per_line']),
                         figure(entry.times_fastest) +
                             (place === 0 ? '' : ' (' + interval(entry.times_fastest_ci95) + ')'),
                         entry.tied_with_previous ? 'tied' :
                             entry.unsettled      ? 'unsettled' :
                                                    '',
        ]);
        return table(
            ['', 'entry', unit + ' per line', '× the fastest (95%)', ''], rows, {
                class: 'ranking',
                'data-workload': group.workload,
                'data-family': group.family || '',
                'data-length': String(group.length),
            },
            'At ' + where);
    });
    return element(
        'section', {}, element('h3', {}, 'Ranking'),
        element('div', {class: 'rankings'}, ...groups));
}

// Each point's 95% interval as a bar through it, for the series shown.
function intervalBars(intervals) {
    return (u) => {
        const {ctx} = u;
        ctx.save();
        ctx.beginPath();
        ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
        ctx.clip();
        ctx.lineWidth = devicePixelRatio;
        u.series.forEach((series, s) => {
            if (s === 0 || !series.show) {
                return;
            }
            ctx.strokeStyle = series._stroke || series.stroke;
            ctx.globalAlpha =
                series.alpha === undefined ? 1 : series.alpha;  // dimmed with its line
            intervals[s - 1].forEach((pair, i) => {
                if (!pair) {
                    return;
                }
                const x = u.valToPos(u.data[0][i], 'x', true);
                ctx.beginPath();
                ctx.moveTo(x, u.valToPos(pair[0], 'y', true));
                ctx.lineTo(x, u.valToPos(pair[1], 'y', true));
                ctx.stroke();
            });
        });
        ctx.restore();
    };
}

function positive(value) { return typeof value === 'number' && value > 0 ? value : null; }

function chartOf(holder, title, entries, unit, lengths, documentIndex) {
    const medians = entries.map((e) => lengths.map((length) => {
        const point = (e.points || []).find((p) => p.length === length);
        return point ? positive(point['median_' + unit]) : null;
    }));
    const intervals = entries.map((e) => lengths.map((length) => {
        const point = (e.points || []).find((p) => p.length === length);
        const low = point && positive(point['ci95_low_' + unit]);
        const high = point && positive(point['ci95_high_' + unit]);
        return low && high ? [low, high] : null;
    }));
    const options = {
        title,
        width: Math.max(320, holder.clientWidth),
        height: 380,
        scales: {x: {time: false, distr: 3, log: 10}, y: {distr: 3, log: 10}},
        axes: [
            {label: 'segment length (px)', stroke: '#333'},
            {label: unitWords[unit] || unit, stroke: '#333', size: 64},
        ],
        series: [
            {label: 'length', value: (u, v) => (v === null ? '–' : v + ' px')},
            ...entries.map((e) => ({
                               label: e.name,
                               stroke: colourOf(e.name),
                               width: 1.5,
                               points: {show: true, size: 5},
                               value: (u, v) => figure(v),
                           })),
        ],
        hooks: {draw: [intervalBars(intervals)]},
        // The line nearest the pointer stands out, the others dimmed: one of 25 can be followed.
        focus: {alpha: 0.25},
        cursor: {focus: {prox: 24}},
    };
    const chart = new uPlot(options, [lengths, ...medians], holder);
    const record =
        {chart, entries: entries.map((e) => ({name: e.name, kind: e.kind})), title, documentIndex};
    drawn.charts.push(record);
    return record;
}

// The entries' kinds (methods, libraries, yardsticks, plugins) shown or hidden together.
function kindFilter(kinds, charts) {
    const boxes = kinds.map((kind) => {
        const box = element('input', {type: 'checkbox', checked: '', 'data-kind': kind});
        box.addEventListener('change', () => {
            for (const {chart, entries} of charts) {
                entries.forEach((entry, i) => {
                    if (entry.kind === kind) {
                        chart.setSeries(i + 1, {show: box.checked});
                    }
                });
            }
        });
        return element('label', {}, box, ' ' + kind);
    });
    return element('fieldset', {class: 'kinds'}, element('legend', {}, 'Show'), ...boxes);
}

function chartsSection(sweep, unit, documentIndex) {
    const entries = sweep.sweep || [];
    const families = [...new Set(entries.map((e) => e.family || ''))];
    const lengths =
        [...new Set(entries.flatMap((e) => (e.points || []).map((p) => p.length)))].sort(
            (a, b) => a - b);
    const section =
        element('section', {}, element('h3', {}, (unitWords[unit] || unit) + ', against length'));
    const holders =
        families.map((family) => element('div', {class: 'chart', 'data-family': family}));
    const kinds = [...new Set(entries.map((e) => e.kind))];
    const filterPlace = element('div');
    section.append(
        filterPlace, ...holders,
        element(
            'p', {class: 'note'},
            'Each bar is a point\'s 95% interval. Click an entry below a chart to hide or show it.'));
    // Drawn once the section is in the page, when the holders have their widths.
    return {
        section,
        draw() {
            const charts = families.map(
                (family, i) => chartOf(
                    holders[i],
                    [sweep.settings && sweep.settings.workload, family].filter(Boolean).join(', '),
                    entries.filter((e) => (e.family || '') === family),
                    unit,
                    lengths,
                    documentIndex,
                    ));
            filterPlace.replaceWith(kindFilter(kinds, charts));
        },
    };
}

function fitsSection(sweep, unit) {
    const rows = (sweep.sweep || [])
                     .filter((e) => e.fit)
                     .map(
                         (e) => [
                             [e.name, e.family].filter(Boolean).join(' '),
                             e.kind,
                             figure(e.fit['per_pixel_' + unit]) + ' (' +
                                 interval(e.fit['per_pixel_' + unit + '_ci95']) + ')',
                             figure(e.fit['fixed_' + unit]) + ' (' +
                                 interval(e.fit['fixed_' + unit + '_ci95']) + ')',
                             figure(100 * e.fit.max_relative_residual) + '%',
    ]);
    return element(
        'section', {},
        element('h3', {}, 'Fits: a line\'s cost as a fixed part and a part for each pixel'),
        table(
            ['entry', 'kind', unit + ' a pixel (95%)', unit + ' fixed (95%)', 'worst residual'],
            rows, {class: 'fits'}));
}

function accuracySection(sweep) {
    const rows = (sweep.sweep || [])
                     .filter((e) => e.accuracy)
                     .map(
                         (e) => [
                             [e.name, e.family].filter(Boolean).join(' '),
                             figure(e.accuracy.touched),
                             figure(e.accuracy.missing),
                             figure(e.accuracy.extra),
                             shown(e.accuracy.end_point_drawn),
                             figure(e.accuracy.centre_worst_error_px),
                             figure(e.accuracy.coverage_worst_deviation),
    ]);
    return element(
        'section', {}, element('h3', {}, 'Accuracy against the ideal line'),
        table(
            [
                'entry', 'pixels', 'missing', 'extra', 'end point', 'worst centre error (px)',
                'worst coverage deviation'
            ],
            rows, {class: 'accuracy'}));
}

function machineSection(documentJson) {
    return element(
        'section', {class: 'machine'}, element('h3', {}, 'Machine and settings'),
        element(
            'div', {class: 'side-by-side'}, keyValues(documentJson.context),
            keyValues(documentJson.settings)));
}

function sweepView(sweep, name, later, documentIndex) {
    const unit = unitOf(sweep);
    const charts = chartsSection(sweep, unit, documentIndex);
    later.push(charts.draw);
    const workload = sweep.settings && sweep.settings.workload;
    return [
        element('h2', {}, 'Line lab' + (workload ? ': the ' + workload + ' workload' : '')),
        contextLine(sweep.context || {}, name),
        rankingSection(sweep, unit),
        charts.section,
        fitsSection(sweep, unit),
        accuracySection(sweep),
        machineSection(sweep),
    ];
}

function runView(run, name) {
    const figures = run.counter === 'instructions' ? 'instructions_per_line' : 'median_ms';
    const rows =
        (run.results || [])
            .map(
                (r) =>
                    [r.method,
                     r.mode,
                     figure(r[figures]),
                     r.ci95_low_ms !== undefined ? interval([r.ci95_low_ms, r.ci95_high_ms]) : '–',
                     figure(r.ratio),
                     figure(r.ns_per_line),
    ]);
    return [
        element('h2', {}, 'Run'),
        contextLine(run.context || {}, name),
        element(
            'section', {}, element('h3', {}, 'Results'),
            table(
                [
                    'method', 'mode', figures.replaceAll('_', ' '), '95% interval', 'ratio',
                    'ns per line'
                ],
                rows, {class: 'results'})),
        machineSection(run),
    ];
}

function comparisonTable(rows) {
    const suffixOf = (row) =>
        (Object.keys(row).find((k) => /^(old|new)_median_/.test(k)) || 'old_median_')
            .slice('old_median_'.length);
    const percent = (value) =>
        (typeof value === 'number' ? (value > 0 ? '+' : '') + figure(value) + '%' : '–');
    const cells = rows.map((row) => {
        const unit = suffixOf(row);
        return [
            [row.primitive || row.method, row.family].filter(Boolean).join(' '),
            row.length !== undefined ? row.length + ' px' : row.mode,
            figure(row['old_median_' + unit]),
            figure(row['new_median_' + unit]),
            percent(row.change_pct),
            typeof row.change_ci95_low_pct === 'number' ?
                percent(row.change_ci95_low_pct) + ' to ' + percent(row.change_ci95_high_pct) :
                '–',
            figure(row.p_holm),
            row.verdict,
        ];
    });
    const unit = rows.length ? suffixOf(rows[0]) : '';
    return table(
        [
            'entry', 'at', 'old (' + unit + ')', 'new (' + unit + ')', 'change', '95% interval',
            'p (Holm)', 'verdict'
        ],
        cells, {class: 'comparison'});
}

function comparisonView(comparison, name) {
    const change = comparison.geometric_mean_change_pct;
    return [
        element('h2', {}, 'Comparison'),
        element('p', {class: 'context'}, name || ''),
        element(
            'div', {class: 'side-by-side'},
            element('div', {}, element('h3', {}, 'Old'), keyValues(comparison.old)),
            element('div', {}, element('h3', {}, 'New'), keyValues(comparison.new))),
        element(
            'section', {}, element('h3', {}, 'Row by row'),
            comparisonTable(comparison.comparison || [])),
        element(
            'p', {},
            'Corrected for many comparisons by ' + (comparison.correction || 'none') +
                '; geometric mean of the changes: ' +
                (typeof change === 'number' ? figure(change) + '%' : '–') + '.'),
    ];
}

function otherView(other, name) {
    const views = [element('h2', {}, other.document), element('p', {class: 'context'}, name || '')];
    for (const [key, value] of Object.entries(other)) {
        if (Array.isArray(value) && value.length && typeof value[0] === 'object') {
            views.push(element(
                'section', {}, element('h3', {}, key.replaceAll('_', ' ')), plainTable(value)));
        }
    }
    return views;
}

// A chart of each row's figure over the runs of one series, at one column.
function historyChart(holder, title, figures, documentIndex) {
    const runs = [...new Map(figures.map((f) => [f.run, f.run_name])).entries()];
    runs.sort((a, b) => a[0] - b[0]);
    const place = new Map(runs.map(([run], i) => [run, i]));
    const rows = [...new Set(figures.map((f) => f.row))];
    const values = rows.map(() => runs.map(() => null));
    for (const f of figures)
        values[rows.indexOf(f.row)][place.get(f.run)] = positive(f.value);
    // A run by its label, or by the minute of its date.
    const names =
        runs.map(([, name]) => name.replace(/^(\d{4}-\d\d-\d\d)T(\d\d:\d\d).*Z$/, '$1 $2'));
    const chart = new uPlot(
        {
            title,
            width: Math.max(320, holder.clientWidth),
            height: 300,
            scales:
                {x: {time: false, range: () => [-0.5, runs.length - 0.5]}, y: {distr: 3, log: 10}},
            axes: [
                {
                    label: 'run',
                    stroke: '#333',
                    splits: () => runs.map((_, i) => i),
                    values: (u, splits) => splits.map((i) => names[i])
                },
                {stroke: '#333', size: 64},
            ],
            series: [
                {label: 'run', value: (u, i) => (i === null ? '–' : names[i])},
                ...rows.map((row) => ({
                                label: row,
                                stroke: colourOf(row),
                                width: 1.5,
                                points: {show: true, size: 5},
                                value: (u, v) => figure(v)
                            })),
            ],
        },
        [runs.map((_, i) => i), ...values], holder);
    drawn.charts.push(
        {chart, entries: rows.map((name) => ({name, kind: ''})), title, documentIndex});
}

function historyView(history, name, later, documentIndex) {
    if (!Array.isArray(history.figures)) {
        return otherView(history, name);
    }
    // A heading for each series, and under it a chart for each column (a length, a mode).
    const series = new Map();
    for (const f of history.figures) {
        if (!series.has(f.series)) {
            series.set(f.series, new Map());
        }
        const columns = series.get(f.series);
        if (!columns.has(f.column)) {
            columns.set(f.column, []);
        }
        columns.get(f.column).push(f);
    }
    const holders = [...series.entries()].flatMap(
        ([name, columns]) =>
            [element('h4', {}, name),
             ...[...columns.entries()].map(([column, figures]) => {
                 const holder = element('div', {class: 'chart'});
                 const title = /^\d+$/.test(column) ? 'At ' + column + ' px' : column;
                 later.push(() => historyChart(holder, title, figures, documentIndex));
                 return holder;
             }),
    ]);
    return [
        element('h2', {}, 'History'),
        element('p', {class: 'context'}, name || ''),
        element(
            'section', {}, element('h3', {}, 'Where a figure stepped'), plainTable(history.steps)),
        element('section', {}, element('h3', {}, 'Each figure over the runs'), ...holders),
        element('section', {}, element('h3', {}, 'The runs kept'), plainTable(history.runs)),
    ];
}

const views = {
    sweep: sweepView,
    run: runView,
    comparison: comparisonView,
    history: historyView
};

function main() {
    const later = [];
    const sources = [...document.querySelectorAll('script.zembrat-document')];
    const holder = element('div', {class: 'documents', style: `--documents: ${sources.length}`});
    for (const source of sources) {
        const json = JSON.parse(source.textContent);
        const name = source.dataset.name;
        drawn.documents.push(json);
        const view = views[json.document] || otherView;
        holder.append(element(
            'article', {class: 'document', 'data-document': json.document},
            ...view(json, name, later, drawn.documents.length - 1)));
    }
    page.append(holder);
    const kinds = drawn.documents.map(
        (d) => d.document +
            (d.settings && d.settings.workload ? ' (' + d.settings.workload + ')' : ''));
    document.title = 'Zembrat: ' + kinds.join(', ');
    later.forEach((draw) => draw());
    window.addEventListener('resize', () => {
        for (const {chart} of drawn.charts) {
            chart.setSize(
                {width: Math.max(320, chart.root.parentElement.clientWidth), height: chart.height});
        }
    });
}

main();
})();
